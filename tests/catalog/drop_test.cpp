/*
 * Drops files on a catalog through AddDroppedFile and checks the result code, the item handed
 * back, the tree and the archive folder. Dropped archives are built by MakeArchive, mostly in a
 * folder apart from the archive directory, so that the import's copy can be compared with its
 * source or shown to be gone. Platform hooks and faults are armed around a single drop to see the
 * state in the middle of it or to limit how often the archive is opened. They are disarmed before
 * the result is asserted, since a failed ASSERT leaves the test at once.
 */
#include <gtest/gtest.h>

#include "archive/jobfiles.h"
#include "archivemaker.h"
#include "catalog/catalogtext.h"
#include "catalogfixture.h"

namespace {
class DropTest : public ArchiveFolderTest {
protected:
    DropTest() {
        settings = StartupDefaultSettings();
        // Both values differ from the startup defaults of 50 and 0, so a record that shows 7 and 1
        // after an import can only have them from the archive.
        settings.maxVersions = 7;
        settings.saveTrigger = 1;
    }
    // Report.kwd in a folder other than the archive directory.
    std::string Elsewhere() {
        // The result is not checked because a test may call Elsewhere several times, and from the
        // second call on the folder is already there.
        PlatCreateDirectory((dir / "elsewhere").c_str());
        return dir / "elsewhere" + PLAT_PATH_SEPARATOR + "Report.kwd";
    }
    // An archive of Report.doc: four segments, the second one deleted.
    std::string MakeReportArchive(const std::string& path) {
        // Doc with false gives the path without making the file, so the imports run without the
        // document itself. Three versions are left to list: those of TimeAt(1), TimeAt(3) and
        // TimeAt(4).
        MakeArchive(path, Doc("docs/Report.doc", false), settings,
                    {{"Report.doc", TimeAt(1), false}, {"Draft.doc", TimeAt(2), true},
                     {"Draft.doc", TimeAt(3), false}, {"Report.doc", TimeAt(4), false}});
        return path;
    }
    ErrCode Drop(const std::string& path, KWItem* item, bool* copyRefused = nullptr) {
        return catalog.AddDroppedFile(path.c_str(), item, copyRefused);
    }

    ItemSettings settings;
};
}

TEST_F(DropTest, FoldersShortcutsCatalogsAndMissingPathsAreIgnored) {
    Doc("folder/inside.doc");
    // The last path names a file that was never made; the other three exist and are turned away
    // for what they are.
    const std::string ignored[] = {dir / "folder", Doc("link.lnk"), Doc("Keepwrt.kwl"), Doc("gone.doc", false)};
    for (const std::string& path : ignored) {
        KWItem item = KW_NO_ITEM;
        EXPECT_EQ(Drop(path, &item), KW_FAILED) << path;
    }
    // The catalog must not be left with an empty category for a path it turned away.
    EXPECT_EQ(catalog.CountCategories(), 0);
}

TEST_F(DropTest, ProgramsAndDocumentsAreTracked) {
    KWItem program = KW_NO_ITEM, document = KW_NO_ITEM;
    ASSERT_EQ(Drop(Doc("tool.exe"), &program), 0);
    ASSERT_EQ(Drop(Doc("Plan.doc"), &document), 0);
    // A program's category has no associated program and shows the default icon, whereas the
    // document below is checked by its text.
    CategoryItem* programs = catalog.GetCategoryRecord(catalog.ParentOf(program));
    ASSERT_NE(programs, nullptr);
    EXPECT_STREQ(programs->extension, ".exe");
    EXPECT_STREQ(programs->programPath, "");
    int image, selected;
    tree.GetImages(catalog.ParentOf(program), &image, &selected);
    EXPECT_EQ(image, icons.DefaultIndex());
    EXPECT_EQ(Text(document), "Plan.doc");
    // The code is an error, yet the item is still filled in: the caller gets the document that is
    // already tracked, and no second one is added.
    KWItem again = KW_NO_ITEM;
    EXPECT_EQ(Drop(Doc("Plan.doc"), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, document);
    EXPECT_EQ(catalog.CountDocuments(catalog.ParentOf(document)), 1);
}

TEST_F(DropTest, ArchiveFromElsewhereIsCopiedAndImportedWithItsVersions) {
    std::string dropped = MakeReportArchive(Elsewhere());
    KWItem doc = KW_NO_ITEM;
    // Starts as true so that the check below proves the drop itself cleared it.
    bool refused = true;
    ASSERT_EQ(Drop(dropped, &doc, &refused), 0);
    EXPECT_FALSE(refused);
    // This also shows that the dropped file is still there with its bytes: the import copies and
    // does not move.
    EXPECT_EQ(ReadWholeFile(InArchives("Report.kwd")), ReadWholeFile(dropped));

    DocumentItem* record = catalog.GetDocumentRecord(doc);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->path, Doc("docs/Report.doc", false).c_str());
    EXPECT_STREQ(record->archiveName, "Report.kwd");
    EXPECT_EQ(record->settings.maxVersions, 7);
    EXPECT_EQ(record->settings.saveTrigger, 1);
    // The time comes from the newest segment, TimeAt(4). The list below leaves out the deleted
    // segment of TimeAt(2), and each version shows the name held in its own segment, so Draft.doc
    // appears between two Report.doc entries.
    EXPECT_EQ(record->lastSaved, TimeAt(4));
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{VersionText("Report.doc", TimeAt(1)).Get(),
                                                    VersionText("Draft.doc", TimeAt(3)).Get(),
                                                    VersionText("Report.doc", TimeAt(4)).Get()}));
}

// A kill during the copy must leave nothing under the archive's name, where
// it would refuse every later import: the copy is whole before it is named.
TEST_F(DropTest, AnImportedArchiveIsCopiedWholeBeforeItGetsItsName) {
    std::string dropped = MakeReportArchive(Elsewhere());
    struct Seen {
        std::string target;
        std::string folder;
        // Starts as true so that a hook that never ran fails the test instead of passing it.
        bool named = true;
        std::vector<std::string> files;
    } seen{InArchives("Report.kwd"), archives};
    PlatArmHook(PLAT_FAULT_MOVE, "", [](void* context) {
        // Runs inside Drop, at the move that gives the copy its final name, and records what the
        // archive folder holds at that moment.
        Seen* s = static_cast<Seen*>(context);
        s->named = FileExists(s->target);
        s->files = ListFolder(s->folder);
    }, &seen);
    KWItem doc = KW_NO_ITEM;
    ErrCode dropResult = Drop(dropped, &doc);
    // The hook holds a pointer to the local `seen`, so it must be disarmed before an ASSERT can
    // end the test and leave that pointer dangling.
    PlatDisarmFault();
    ASSERT_EQ(dropResult, 0);
    EXPECT_FALSE(seen.named);
    ASSERT_EQ(1u, seen.files.size()) << "the copy, under a job file's name";
    EXPECT_TRUE(IsJobFileName(seen.files[0].c_str())) << seen.files[0];
    EXPECT_EQ(ListFolder(archives), std::vector<std::string>{"Report.kwd"});
    EXPECT_EQ(ReadWholeFile(InArchives("Report.kwd")), ReadWholeFile(dropped));
}

TEST_F(DropTest, ArchiveInTheArchiveDirectoryIsImportedWhereItIs) {
    MakeReportArchive(InArchives("Report.kwd"));
    KWItem doc = KW_NO_ITEM;
    ASSERT_EQ(Drop(InArchives("Report.kwd"), &doc), 0);
    EXPECT_EQ(catalog.CountVersions(doc), 3);
    // Only the one name may be there: the import made no second copy beside the archive it took
    // in.
    EXPECT_EQ(ListFolder(archives), std::vector<std::string>{"Report.kwd"});
}

TEST_F(DropTest, TakenNameRefusesTheCopyAndAddsNothing) {
    // The file in the way has other contents than the dropped archive. That is what makes this a
    // refusal; with the same bytes the drop would succeed, as the test of the cut-off import
    // shows.
    WriteWholeFile(InArchives("Report.kwd"), "another archive");
    std::string dropped = MakeReportArchive(Elsewhere());
    KWItem doc = KW_NO_ITEM;
    bool refused = false;
    EXPECT_NE(Drop(dropped, &doc, &refused), 0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(doc, KW_NO_ITEM);
    EXPECT_EQ(catalog.CountCategories(), 0);
    EXPECT_EQ(ReadWholeFile(InArchives("Report.kwd")), "another archive");
}

// An import that was cut off after it named its copy and before the catalog
// was saved left the very same archive in the folder: the next import of it
// takes that one in, and one after that finds the document tracked.
TEST_F(DropTest, TheCopyOfAnImportCutOffIsTakenInWhereItIs) {
    std::string dropped = MakeReportArchive(Elsewhere());
    WriteWholeFile(InArchives("Report.kwd"), ReadWholeFile(dropped));
    KWItem doc = KW_NO_ITEM;
    bool refused = true;
    ASSERT_EQ(Drop(dropped, &doc, &refused), 0);
    EXPECT_FALSE(refused);
    EXPECT_EQ(catalog.CountVersions(doc), 3);
    EXPECT_EQ(ListFolder(archives), std::vector<std::string>{"Report.kwd"});
    KWItem again = KW_NO_ITEM;
    // Here the file in the folder belongs to the tracked document, so this refusal must leave it
    // alone. When the drop made the copy itself, as in the next test, the same error deletes it.
    EXPECT_EQ(Drop(dropped, &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(ListFolder(archives), std::vector<std::string>{"Report.kwd"});
    EXPECT_EQ(ReadWholeFile(InArchives("Report.kwd")), ReadWholeFile(dropped));
}

TEST_F(DropTest, ArchiveOfATrackedDocumentDeletesTheCopy) {
    // Tracks the very path that the archive names as its document, but without any versions.
    Add(Doc("docs/Report.doc", false));
    std::string dropped = MakeReportArchive(Elsewhere());
    KWItem doc = KW_NO_ITEM;
    EXPECT_EQ(Drop(dropped, &doc), ERR_ALREADY_EXISTS);
    EXPECT_TRUE(ListFolder(archives).empty());
    // The tracked document must not pick up the three versions of the refused archive.
    EXPECT_EQ(catalog.CountVersions(catalog.FirstDocument(catalog.FirstCategory())), 0);
}

// A file that is not a whole archive is refused as damaged, whichever rule
// of the chain it breaks, and leaves nothing behind: taken in, it would list
// versions that no extraction or store could reach.
TEST_F(DropTest, ADamagedArchiveIsRefusedAndLeavesNothingBehind) {
    // The intact bytes are read once, because each case below overwrites the same file with its
    // own damaged form.
    const std::string whole = ReadWholeFile(MakeReportArchive(Elsewhere()));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside the newest segment's header", whole.substr(0, whole.size() - 40 - 536)},
        {"eight bytes after the newest segment", whole + "12345678"},
        {"cut inside the newest segment", whole.substr(0, whole.size() - 3)},
        {"no archive: a zip file", "PK\x03\x04" + std::string(5000, 'z')},
        {"no archive: shorter than a header", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile(Elsewhere(), c.bytes);
        KWItem doc = KW_NO_ITEM;
        EXPECT_EQ(Drop(Elsewhere(), &doc), ERR_ARCHIVE_DAMAGED);
        EXPECT_EQ(doc, KW_NO_ITEM);
        // The cases share one catalog and one folder, so anything left by one case would also show
        // up in those after it.
        EXPECT_EQ(catalog.CountCategories(), 0);
        EXPECT_TRUE(ListFolder(archives).empty()) << "the copy is deleted";
    }
}

namespace {
// `kept` versions, with a deleted one before every sixth.
std::vector<MadeVersion> ManyVersions(int kept) {
    std::vector<MadeVersion> versions;
    for (int i = 0; i < kept; ++i) {
        // With 60 kept, i is 5, 11 and so on up to 59 here, which gives 10 deleted segments and 70
        // in all. The newest one is a kept version of TimeAt(60).
        if (i % 6 == 5) versions.push_back({"Draft.doc", TimeAt(i + 1), true});
        versions.push_back({"Report.doc", TimeAt(i + 1), false});
    }
    return versions;
}
}

TEST_F(DropTest, AnArchiveIsWalkedOnceWhateverItsVersions) {
    MakeArchive(InArchives("Report.kwd"), Doc("docs/Report.doc", false), settings, ManyVersions(60));
    // A walk per version would open the archive once for each of them.
    PlatArmFault(PLAT_FAULT_OPEN, 8, ERR_SHARING_VIOLATION, "Report.kwd");
    KWItem doc = KW_NO_ITEM;
    ErrCode err = Drop(InArchives("Report.kwd"), &doc);
    PlatDisarmFault();
    ASSERT_EQ(err, 0);
    EXPECT_EQ(catalog.CountVersions(doc), 60);
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->lastSaved, TimeAt(60));
}

// An archive may hold more versions than any settings keep (this program's
// own stores write them); only more than its index can number is damage.
TEST_F(DropTest, AnArchiveIsTakenInWholeUpToWhatItsIndexCanNumber) {
    // The two counts lie just past each limit: one more than the settings may keep is accepted,
    // one more than the index can number is damage.
    struct Case {
        int kept;
        ErrCode result;
    } cases[] = {{MAX_KEPT_VERSIONS + 1, 0}, {ARCHIVE_MAX_VERSIONS + 1, ERR_ARCHIVE_DAMAGED}};
    for (const Case& c : cases) {
        MakeArchive(Elsewhere(), Doc("docs/Report.doc", false), settings, ManyVersions(c.kept));
        KWItem doc = KW_NO_ITEM;
        EXPECT_EQ(Drop(Elsewhere(), &doc), c.result) << c.kept;
        if (c.result) {
            EXPECT_EQ(doc, KW_NO_ITEM);
            // Documents are counted here, not categories, because the accepted case ran before on
            // the same catalog.
            EXPECT_EQ(catalog.CountDocuments(catalog.FirstCategory()), 0);
            EXPECT_TRUE(ListFolder(archives).empty()) << "the copy is deleted";
        } else {
            EXPECT_EQ(catalog.CountVersions(doc), c.kept);
            catalog.DeleteDocument(doc);
            // The next case drops an archive of the same name and expects an empty folder, so
            // neither the document nor its file may stay.
            PlatDeleteFile(InArchives("Report.kwd").c_str());
        }
    }
}
