/*
 * Checks that deleting, pruning, changing settings and forgetting an archive keep the catalog's
 * tree and the archive files in step. Tracked builds both sides alike: version items under a
 * document, and an archive whose segments carry the same times. A test then makes one catalog call
 * and compares three things: the texts left in the tree, the flags or bytes of the archive, and
 * the notices the owner received. Armed faults and files deleted by hand show what stays in place
 * when the archive side fails.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive/archivefile.h"
#include "archivemaker.h"
#include "catalog/catalogtext.h"
#include "catalogfixture.h"

namespace {
class DeleteTest : public ArchiveFolderTest {
protected:
    // A tracked document with an archive of `count` versions and items for them.
    KWItem Tracked(const std::string& name, int count, int16_t maxVersions = 50) {
        KWItem doc = Add(Doc(name));
        // "Plan.doc" becomes "Plan.kwd"; the tests rely on this when they name the archive
        // themselves.
        std::string archiveName = name.substr(0, name.find('.')) + ".kwd";
        std::vector<MadeVersion> versions;
        for (int i = 0; i < count; ++i) {
            // Segment i and version item i share TimeAt(i), so an index, a minute and a position
            // in the archive all mean the same version at the start.
            versions.push_back({name, TimeAt(i), false});
            AddVersionAt(doc, TimeAt(i));
        }
        ItemSettings settings = StartupDefaultSettings();
        settings.maxVersions = maxVersions;
        MakeArchive(InArchives(archiveName), Doc(name, false), settings, versions);
        // The record is replaced as a whole, so a copy is edited to keep its other fields. Its
        // settings are the ones written to the archive header.
        DocumentItem record = *catalog.GetDocumentRecord(doc);
        record.archiveName = archiveName.c_str();
        record.settings = settings;
        catalog.ReplaceDocumentRecord(doc, record);
        // Notices caused by the setup are dropped, so a test sees only those of its own calls.
        owner.notices.clear();
        return doc;
    }
    KWItem VersionAt(KWItem doc, int index) {
        // Counts the items still present, not the segments: once version 1 of three is deleted,
        // index 1 is the version of minute 2.
        KWItem v = catalog.FirstVersion(doc);
        while (index-- > 0) v = catalog.NextVersion(v);
        return v;
    }
    std::string VText(const std::string& name, int minute) { return VersionText(name.c_str(), TimeAt(minute)).Get(); }
};

// Expected flags, listed in segment order. A deleted segment keeps its written flag, since
// deletion only adds a flag and leaves the segment in the file.
const uint32_t KEPT = SEGMENT_WRITTEN, GONE = SEGMENT_WRITTEN | SEGMENT_DELETED,
               NEWEST = SEGMENT_WRITTEN | SEGMENT_NEWEST;
}

TEST_F(DeleteTest, DeletingAVersionFlagsItsSegmentThenRemovesTheItem) {
    KWItem doc = Tracked("Plan.doc", 3);
    // Taken before the deletion to show that the archive does not shrink.
    size_t size = ReadWholeFile(InArchives("Plan.kwd")).size();
    ASSERT_EQ(catalog.DeleteVersion(VersionAt(doc, 1)), 0);
    EXPECT_EQ(owner.notices, (std::vector<std::string>{"archive " + VText("Plan.doc", 1), "deleting " + VText("Plan.doc", 1)}));
    EXPECT_EQ(SegmentFlags(InArchives("Plan.kwd")), (std::vector<uint32_t>{KEPT, GONE, NEWEST}));
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{VText("Plan.doc", 0), VText("Plan.doc", 2)}));
    EXPECT_EQ(ReadWholeFile(InArchives("Plan.kwd")).size(), size);

    // Index 1 is now the newest, which is refused; so is a missing archive.
    EXPECT_NE(catalog.DeleteVersion(VersionAt(doc, 1)), 0);
    EXPECT_EQ(catalog.CountVersions(doc), 2);
    PlatDeleteFile(InArchives("Plan.kwd").c_str());
    // The item goes only after its segment could be flagged, so a failure on the archive leaves
    // the count at two.
    EXPECT_EQ(catalog.DeleteVersion(VersionAt(doc, 0)), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(catalog.CountVersions(doc), 2);
    EXPECT_EQ(catalog.DeleteVersion(doc), KW_FAILED) << "a document is no version";
}

TEST_F(DeleteTest, PruningDeletesTheOldestBeyondTheMaximum) {
    KWItem doc = Tracked("Plan.doc", 5, 2);
    ASSERT_EQ(catalog.PruneVersions(doc), 0);
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{VText("Plan.doc", 3), VText("Plan.doc", 4)}));
    EXPECT_EQ(SegmentFlags(InArchives("Plan.kwd")), (std::vector<uint32_t>{GONE, GONE, GONE, KEPT, NEWEST}));
    // Three deletions with two notices each, one for the archive and one for the item.
    EXPECT_EQ(owner.notices.size(), 6u);
    ASSERT_EQ(catalog.PruneVersions(doc), 0) << "nothing beyond the maximum";
    EXPECT_EQ(catalog.CountVersions(doc), 2);
}

TEST_F(DeleteTest, PruningThatFailsTriesOnlyItsPlannedDeletions) {
    // Four versions with a maximum of 1 plan three deletions. The failed try uses up one of them,
    // so two versions remain instead of one, and the error is still returned although the later
    // tries succeeded.
    KWItem doc = Tracked("Plan.doc", 4, 1);
    PlatArmFault(PLAT_FAULT_OPEN, 1, ERR_SHARING_VIOLATION, "Plan.kwd");
    EXPECT_EQ(catalog.PruneVersions(doc), ERR_SHARING_VIOLATION);
    // The first try failed and the oldest was tried again: two of three went.
    EXPECT_EQ(catalog.CountVersions(doc), 2);
    EXPECT_EQ(SegmentFlags(InArchives("Plan.kwd")), (std::vector<uint32_t>{GONE, GONE, KEPT, NEWEST}));
    EXPECT_EQ(Text(catalog.FirstVersion(doc)), VText("Plan.doc", 2));
}

TEST_F(DeleteTest, DeletingADocumentDeletesItsArchive) {
    KWItem doc = Tracked("Plan.doc", 2);
    KWItem category = catalog.ParentOf(doc);
    ASSERT_EQ(catalog.DeleteDocument(doc), 0);
    EXPECT_FALSE(FileExists(InArchives("Plan.kwd")));
    // The document is announced before its versions, and no archive notice comes, unlike when a
    // single version is deleted.
    EXPECT_EQ(owner.notices, (std::vector<std::string>{"deleting Plan.doc", "deleting " + VText("Plan.doc", 0),
                                                        "deleting " + VText("Plan.doc", 1)}));
    EXPECT_EQ(catalog.CountDocuments(category), 0) << "the category stays, empty";
    EXPECT_EQ(catalog.CountCategories(), 1);

    // An archive deleted by hand counts as deleted; a document without one has none to delete.
    KWItem again = Tracked("Other.doc", 1);
    // A missing archive is no error here, whereas DeleteVersion answers ERR_FILE_NOT_FOUND for it.
    PlatDeleteFile(InArchives("Other.kwd").c_str());
    EXPECT_EQ(catalog.DeleteDocument(again), 0);
    EXPECT_EQ(catalog.DeleteDocument(Add(Doc("Fresh.doc"))), 0);
    EXPECT_EQ(catalog.CountDocuments(category), 0);
}

TEST_F(DeleteTest, ArchiveThatCannotBeDeletedKeepsTheDocument) {
    KWItem doc = Tracked("Plan.doc", 2);
    PlatArmFault(PLAT_FAULT_DELETE, 1, ERR_SHARING_VIOLATION, "Plan.kwd");
    EXPECT_EQ(catalog.DeleteDocument(doc), ERR_SHARING_VIOLATION);
    EXPECT_TRUE(FileExists(InArchives("Plan.kwd")));
    EXPECT_EQ(catalog.CountVersions(doc), 2);
    // The archive is deleted before the tree is touched, so a refusal sends no notice at all.
    EXPECT_TRUE(owner.notices.empty());
}

TEST_F(DeleteTest, DeletingACategoryDeletesEveryArchiveFirst) {
    KWItem a = Tracked("Alpha.doc", 1);
    Tracked("Beta.doc", 2);
    KWItem category = catalog.ParentOf(a);
    PlatArmFault(PLAT_FAULT_DELETE, 1, ERR_ACCESS_DENIED, "Beta.kwd");
    EXPECT_EQ(catalog.DeleteCategory(category), ERR_ACCESS_DENIED);
    EXPECT_FALSE(FileExists(InArchives("Alpha.kwd")));
    // A failure part way is not undone: Alpha has lost both archive and item, while Beta and the
    // category stay so that the call can be repeated.
    EXPECT_EQ(Texts(category), std::vector<std::string>{"Beta.doc"});

    owner.notices.clear();
    ASSERT_EQ(catalog.DeleteCategory(category), 0);
    EXPECT_FALSE(FileExists(InArchives("Beta.kwd")));
    EXPECT_EQ(catalog.CountCategories(), 0);
    EXPECT_EQ(owner.notices.back(), "deleting Word Document") << "the category goes last";
}

namespace {
ItemSettings Rules(uint8_t trigger, int16_t maxVersions, int16_t hours) {
    ItemSettings settings = StartupDefaultSettings();
    settings.saveTrigger = trigger;
    settings.maxVersions = maxVersions;
    settings.intervalHours = hours;
    return settings;
}

// Compares raw bytes, so the fields that Rules leaves at their defaults must match too.
bool Same(const ItemSettings& a, const ItemSettings& b) { return memcmp(&a, &b, sizeof a) == 0; }
}

TEST_F(DeleteTest, NewSettingsGoIntoTheRecordAndTheHeaderAndPruneTheOldest) {
    KWItem doc = Tracked("Plan.doc", 5);
    // The setup has already altered the catalog, so the flag is cleared to tie the later check to
    // the calls under test.
    catalog.SetChanged(false);
    const ItemSettings wanted = Rules(1, 2, 3);
    ASSERT_EQ(catalog.ChangeDocumentSettings(doc, wanted), 0);
    EXPECT_TRUE(Same(catalog.GetDocumentRecord(doc)->settings, wanted));
    // Read back from the archive file itself, because the record alone would not show that the
    // header was rewritten.
    ItemSettings header = {};
    ASSERT_EQ(archive.ReadSettings("Plan.kwd", &header), 0);
    EXPECT_TRUE(Same(header, wanted));
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{VText("Plan.doc", 3), VText("Plan.doc", 4)}));
    EXPECT_EQ(SegmentFlags(InArchives("Plan.kwd")), (std::vector<uint32_t>{GONE, GONE, GONE, KEPT, NEWEST}));
    EXPECT_TRUE(catalog.IsChanged());

    // A document without an archive has only its record to change.
    KWItem fresh = Add(Doc("Fresh.doc"));
    ASSERT_EQ(catalog.ChangeDocumentSettings(fresh, wanted), 0);
    EXPECT_TRUE(Same(catalog.GetDocumentRecord(fresh)->settings, wanted));
    EXPECT_EQ(catalog.ChangeDocumentSettings(catalog.ParentOf(fresh), wanted), KW_FAILED) << "a category is no document";
}

TEST_F(DeleteTest, CategoryAndDefaultSettingsAreChangesToSave) {
    KWItem doc = Tracked("Plan.doc", 2);
    KWItem category = catalog.ParentOf(doc);
    const std::string before = ReadWholeFile(InArchives("Plan.kwd"));
    catalog.SetChanged(false);
    const ItemSettings wanted = Rules(1, 2, 3);
    ASSERT_EQ(catalog.ChangeCategorySettings(category, wanted), 0);
    EXPECT_TRUE(Same(catalog.GetCategoryRecord(category)->settings, wanted));
    EXPECT_TRUE(catalog.IsChanged());
    EXPECT_EQ(before, ReadWholeFile(InArchives("Plan.kwd"))) << "a category's settings stay in the catalog";
    EXPECT_EQ(catalog.ChangeCategorySettings(doc, wanted), KW_FAILED) << "a document is no category";

    catalog.SetChanged(false);
    catalog.ChangeDefaultSettings(wanted);
    EXPECT_TRUE(Same(catalog.DefaultSettings(), wanted));
    EXPECT_TRUE(catalog.IsChanged());
}

TEST_F(DeleteTest, SettingsTheArchiveRefusesAreAnsweredAndChangeNothing) {
    enum Refusal { HELD, WRITE_DENIED, MISSING };
    struct Case {
        const char* what;
        Refusal refusal;
        ErrCode expected;
    };
    const Case cases[] = {
        {"held by another writer", HELD, ERR_SHARING_VIOLATION},
        {"refusing the settings write alone", WRITE_DENIED, ERR_ACCESS_DENIED},
        {"missing", MISSING, ERR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty catalog and a newly made archive, as the one before may
        // have deleted the file.
        catalog.RemoveAllItems();
        KWItem doc = Tracked("Plan.doc", 3);
        const std::string path = InArchives("Plan.kwd");
        const std::string before = ReadWholeFile(path);
        // A maximum of 2 is below the three versions present, so accepted settings would prune
        // one; a count of three therefore proves that pruning never began.
        const ItemSettings wanted = Rules(1, 2, 0);
        CKWArchiveLock held;
        if (c.refusal == HELD) {
            ASSERT_EQ(held.Take(path.c_str()), 0);
        }
        // Only opening for writing fails, so this case gets past any earlier step that merely
        // reads.
        if (c.refusal == WRITE_DENIED) PlatArmFault(PLAT_FAULT_OPEN_WRITE, 1, ERR_ACCESS_DENIED, "Plan.kwd");
        if (c.refusal == MISSING) PlatDeleteFile(path.c_str());
        EXPECT_EQ(catalog.ChangeDocumentSettings(doc, wanted), c.expected);
        // The lock and the fault are lifted before the archive is read back, and so that neither
        // reaches into the next case.
        held.Release();
        PlatDisarmFault();
        // Neither the record nor the archive changes, nor is anything pruned.
        EXPECT_EQ(catalog.GetDocumentRecord(doc)->settings.maxVersions, 50);
        EXPECT_EQ(catalog.CountVersions(doc), 3);
        if (c.refusal == MISSING) {
            // The refused change must not create a new archive in place of the missing one.
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        EXPECT_TRUE(SameBytes(before, ReadWholeFile(path)));
    }
}

TEST_F(DeleteTest, ForgettingAnArchiveRemovesItsVersionItemsAndName) {
    KWItem doc = Tracked("Plan.doc", 3);
    const std::string before = ReadWholeFile(InArchives("Plan.kwd"));
    catalog.SetChanged(false);
    ASSERT_EQ(catalog.ForgetArchive(doc), 0);
    EXPECT_EQ(catalog.CountVersions(doc), 0);
    EXPECT_TRUE(catalog.GetDocumentRecord(doc)->archiveName.IsEmpty());
    // The document's own item survives and is still found by its path; only its link to the
    // archive is gone.
    EXPECT_EQ(catalog.FindDocument(catalog.ParentOf(doc), Doc("Plan.doc", false).c_str()), doc);
    EXPECT_TRUE(catalog.IsChanged());
    EXPECT_TRUE(SameBytes(before, ReadWholeFile(InArchives("Plan.kwd")))) << "the archive is not touched";

    // With no version items to remove, the name alone leaves the catalog unchanged.
    KWItem bare = Tracked("Bare.doc", 0);
    catalog.SetChanged(false);
    ASSERT_EQ(catalog.ForgetArchive(bare), 0);
    EXPECT_TRUE(catalog.GetDocumentRecord(bare)->archiveName.IsEmpty());
    EXPECT_FALSE(catalog.IsChanged());
    EXPECT_EQ(catalog.ForgetArchive(catalog.ParentOf(bare)), KW_FAILED) << "a category is no document";
    // Plan.doc and Bare.doc both remain, since forgetting an archive removes no document.
    EXPECT_EQ(catalog.CountDocuments(catalog.ParentOf(bare)), 2);
}
