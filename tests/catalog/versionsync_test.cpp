/*
 * Compares a document's version items with its archive through SyncVersionsWithArchive. The
 * fixture adds one document whose record names the archive; a test then writes that archive, lists
 * versions in the catalog and syncs. If the two disagree, the items are made again from the
 * archive; if they agree or the archive cannot be read, the items and the changed mark stay as
 * they were.
 */
#include <gtest/gtest.h>

#include "archivemaker.h"
#include "catalog/versionsync.h"
#include "catalogfixture.h"

namespace {
class VersionSyncTest : public ArchiveFolderTest {
protected:
    VersionSyncTest() {
        document = Add(Doc("docs/Report.doc"));
        DocumentItem record = *catalog.GetDocumentRecord(document);
        record.archiveName = "Report.kwd";
        record.lastSaved = TimeAt(2);
        catalog.ReplaceDocumentRecord(document, record);
    }
    // Writes the archive under the name the constructor put into the document's record; the two
    // names have to stay the same.
    void MakeReportArchive(const std::vector<MadeVersion>& versions) {
        MakeArchive(InArchives("Report.kwd"), Doc("docs/Report.doc", false),
                    StartupDefaultSettings(), versions);
    }
    std::vector<FileTime> Times() {
        std::vector<FileTime> times;
        for (KWItem v = catalog.FirstVersion(document); v; v = catalog.NextVersion(v))
            times.push_back(catalog.GetVersionRecord(v)->time);
        return times;
    }

    KWItem document = KW_NO_ITEM;
};

// The sync compares times as well as the number of versions: the last case lists three items, as
// many as the archive keeps, but one has a wrong time. The document's own time becomes 4 where
// that version was not listed, and stays 2 where it was.
TEST_F(VersionSyncTest, ItemsThatDisagreeWithTheArchiveAreMadeAgainFromIt) {
    struct Case {
        const char* what;
        std::vector<FileTime> listed;
        FileTime lastSavedAfter;
    };
    // The archive: 1 kept, 2 deleted, 3 kept, 4 newest.
    const Case cases[] = {
        {"one version fewer: the store's catalog save was lost", {TimeAt(1), TimeAt(3)}, TimeAt(4)},
        {"a version the archive no longer keeps", {TimeAt(1), TimeAt(2), TimeAt(3), TimeAt(4)}, TimeAt(2)},
        {"a wrong time", {TimeAt(1), TimeAt(3), TimeAt(5)}, TimeAt(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeReportArchive({{"Report.doc", TimeAt(1), false}, {"Draft.doc", TimeAt(2), true},
                           {"Draft.doc", TimeAt(3), false}, {"Report.doc", TimeAt(4), false}});
        while (KWItem v = catalog.FirstVersion(document)) catalog.RemoveVersionItem(v);
        for (FileTime t : c.listed) AddVersionAt(document, t);
        // Adding the versions has moved the document's time to the last one listed. It is set back
        // to 2 so that a time changed by the sync can be told from one left alone.
        DocumentItem record = *catalog.GetDocumentRecord(document);
        record.lastSaved = TimeAt(2);
        catalog.ReplaceDocumentRecord(document, record);
        catalog.SetChanged(false);

        bool rebuilt = false;
        ASSERT_EQ(0, SyncVersionsWithArchive(catalog, document, &rebuilt));
        EXPECT_TRUE(rebuilt);
        EXPECT_TRUE(catalog.IsChanged());
        EXPECT_EQ((std::vector<FileTime>{TimeAt(1), TimeAt(3), TimeAt(4)}), Times());
        std::vector<std::string> texts = Texts(document);
        ASSERT_EQ(3u, texts.size());
        // The middle version carries the name stored in the archive, "Draft.doc", and not the
        // document's present name.
        EXPECT_EQ(0u, texts[1].find("Draft.doc  - ")) << texts[1];
        EXPECT_EQ(c.lastSavedAfter, catalog.GetDocumentRecord(document)->lastSaved);
    }
}

TEST_F(VersionSyncTest, ItemsThatAgreeStayAsTheyAre) {
    MakeReportArchive({{"Report.doc", TimeAt(1), false}, {"Report.doc", TimeAt(2), false}});
    KWItem first = AddVersionAt(document, TimeAt(1));
    AddVersionAt(document, TimeAt(2));
    catalog.SetChanged(false);
    bool rebuilt = true;
    ASSERT_EQ(0, SyncVersionsWithArchive(catalog, document, &rebuilt));
    EXPECT_FALSE(rebuilt);
    EXPECT_FALSE(catalog.IsChanged());
    // The same item still comes first, so the list was not removed and built anew with equal
    // contents.
    EXPECT_EQ(first, catalog.FirstVersion(document));
}

TEST_F(VersionSyncTest, ADamagedOrMissingArchiveChangesNothing) {
    AddVersionAt(document, TimeAt(1));
    catalog.SetChanged(false);
    EXPECT_EQ(ERR_FILE_NOT_FOUND, SyncVersionsWithArchive(catalog, document));

    MakeReportArchive({{"Report.doc", TimeAt(1), false}, {"Report.doc", TimeAt(2), false}});
    std::string path = InArchives("Report.kwd");
    std::string bytes = ReadWholeFile(path);
    WriteWholeFile(path, bytes.substr(0, bytes.size() - 1));  // cut inside the newest segment
    EXPECT_NE(0, SyncVersionsWithArchive(catalog, document));
    // The archive was written with two versions and the catalog lists one, so a rebuild from the
    // damaged data would show in this count.
    EXPECT_EQ(1, catalog.CountVersions(document));
    EXPECT_FALSE(catalog.IsChanged());
}
}  // namespace
