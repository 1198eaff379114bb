/*
 * Checks that a folder has one owner at a time, held through a lock file that also notes the
 * owner's kind, and that leftovers of dead processes are cleared without touching other files. Two
 * lock objects on one temporary folder play the rival processes. Later tests cover the filling of
 * message inserts and the removal of unfinished catalog saves.
 */
#include <gtest/gtest.h>

#include "catalog/ownerlock.h"
#include "archive/jobfiles.h"
#include "catalog/catalogfile.h"
#include "support/fsfixture.h"

namespace {
class OwnerLockTest : public FsTest {
protected:
    std::string LockFile() { return dir / OWNER_LOCK_FILE_NAME; }
    // Read as another process would while the owner holds it.
    std::string Note() {
        std::string note;
        // EXPECT is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(0, PlatReadOwnerNote(LockFile().c_str(), &note));
        return note;
    }
};

TEST_F(OwnerLockTest, SecondOwnerIsRefusedWithTheHoldersKindAndNothingChanges) {
    struct Case {
        KWOwnerKind first;
        const char* name;
    };
    const Case cases[] = {{OWNER_KWARC, "kwarc"}, {OWNER_PROGRAM, "a Keepwrite program"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKWOwnerLock owner, second;
        ASSERT_EQ(0, owner.Take(dir.Path().c_str(), c.first));
        std::string before = Note();
        // Starts as unknown, so a match below shows that the refused call reported the holder.
        KWOwnerKind holder = OWNER_UNKNOWN;
        EXPECT_EQ(ERR_SHARING_VIOLATION, second.Take(dir.Path().c_str(), OWNER_PROGRAM, &holder));
        EXPECT_EQ(c.first, holder);
        EXPECT_STREQ(c.name, OwnerKindName(holder));
        EXPECT_FALSE(second.IsHeld());
        // The refused taker must not overwrite the note, or a third one would be told the wrong
        // holder.
        EXPECT_EQ(before, Note());

        owner.Release();
        EXPECT_EQ(0, second.Take(dir.Path().c_str(), OWNER_PROGRAM));
        second.Release();
        EXPECT_TRUE(ListFolder(dir.Path()).empty()) << "the lock file goes with its owner";
    }
}

TEST_F(OwnerLockTest, AFileLeftByAnOwnerThatDiedDoesNotBlock) {
    // The file names an owner, but nobody holds it open. Taking the folder therefore succeeds,
    // reports no holder and replaces the note with the new owner's kind.
    WriteWholeFile(LockFile(), "kwarc\r\n");
    CKWOwnerLock lock;
    KWOwnerKind holder = OWNER_UNKNOWN;
    EXPECT_EQ(0, lock.Take(dir.Path().c_str(), OWNER_PROGRAM, &holder));
    EXPECT_EQ(OWNER_UNKNOWN, holder);
    EXPECT_EQ(OWNER_PROGRAM, CKWOwnerLock::ReadHolder(dir.Path().c_str()));
}

TEST_F(OwnerLockTest, AFolderThatTakesNoFilesAnswersTheCause) {
    CKWOwnerLock lock;
    EXPECT_EQ(ERR_PATH_NOT_FOUND, lock.Take((dir / "missing").c_str(), OWNER_KWARC));
    EXPECT_FALSE(lock.IsHeld());
}

// The owner removes what killed jobs left once it holds the folder; a refused
// taker removes nothing.
TEST_F(OwnerLockTest, TakingTheFolderRemovesWhatKilledJobsLeft) {
    CKWString left;
    ASSERT_EQ(0, MakeTempFile(dir.Path().c_str(), "Report.doc", &left));
    // The .tmp ending alone does not make a file a job's leftover, so this one must survive.
    WriteWholeFile(dir / "theirs.tmp", "theirs");
    CKWOwnerLock owner, refused;
    ASSERT_EQ(0, owner.Take(dir.Path().c_str(), OWNER_KWARC));
    EXPECT_FALSE(FileExists(left.Get()));
    ASSERT_EQ(0, MakeTempFile(dir.Path().c_str(), "Report.doc", &left));
    EXPECT_EQ(ERR_SHARING_VIOLATION, refused.Take(dir.Path().c_str(), OWNER_PROGRAM));
    EXPECT_TRUE(FileExists(left.Get()));
    EXPECT_TRUE(FileExists(dir / "theirs.tmp"));
}

TEST(FillInserts, ReplacesNumberedInsertsOnly) {
    EXPECT_EQ(CKWString("The folder C:\\a is in use by kwarc (100%)."),
              FillInserts("The folder %1 is in use by %2 (100%).", "C:\\a", "kwarc"));
    // An insert that itself reads %1 appears in the result as it was given.
    EXPECT_EQ(CKWString("%1 stays %1"), FillInserts("%1 stays %2", "%1", "%1"));
}
}  // namespace

namespace {
TEST_F(OwnerLockTest, CatalogSavesOfAnOwnerThatDiedAreRemovedAndNothingElse) {
    // The length is given because the bytes contain zeros; without it the string would end after
    // five bytes.
    const std::string catalogBytes("\xC8\xD3\xCC\xC6\x01\x00\x00\x00", 8);
    struct Case {
        const char* name;
        std::string content;
        bool goes;
    };
    // A file goes only if both name and content fit. In these rows that means Kee, one to four hex
    // digits and .tmp in either letter case, with the catalog's first bytes or nothing inside.
    const Case cases[] = {
        {"Kee1A2B.tmp", catalogBytes, true},  // written, not yet put in place
        {"KEEF.TMP", "", true},              // made, not yet written
        {"Kee0001.tmp", "a document's copy", false},
        {"Keepwrt.kwl", catalogBytes, false},
        {"Report.kwd", "", false},
        {"Kee12345.tmp", catalogBytes, false},
        {"KeeXY.tmp", catalogBytes, false},
    };
    for (const Case& c : cases) WriteWholeFile(dir / c.name, c.content);
    // Name and content would both qualify this file for removal; only the exclusive hold, kept
    // until the end of the test, saves it.
    WriteWholeFile(dir / "Kee99.tmp", catalogBytes);
    HeldFile held(dir / "Kee99.tmp", PLAT_SHARE_EXCLUSIVE);  // someone's, in use
    ASSERT_EQ(0, held.Result());

    RemoveStaleCatalogFiles(dir.Path().c_str(), "Keepwrt.kwl");
    for (const Case& c : cases) EXPECT_EQ(!c.goes, FileExists(dir / c.name)) << c.name;
    EXPECT_TRUE(FileExists(dir / "Kee99.tmp"));
}
}  // namespace
