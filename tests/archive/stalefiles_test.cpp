// What killed jobs leave in the archive directory is removed when its owner
// takes the folder; what a running job or writer holds, and every file this
// program did not make, stays.
#include <algorithm>
#include <memory>

#include "archive/jobfiles.h"
#include "archivetest.h"

namespace archivetest {
namespace {

using StaleFilesTest = ArchiveTest;

TEST_F(StaleFilesTest, JobFileNames) {
    struct NameCase {
        const char* name;
        bool job;
    };
    for (NameCase c : {NameCase{"Rep1A2B.kwj", true}, NameCase{"Re01AB.kwj", true}, NameCase{"Rep1a2b.KWJ", true},
                       NameCase{"f00FF.kwj", true}, NameCase{"1A2B.kwj", true}, NameCase{"Kee1A2B.kwj", true},
                       NameCase{"KWT0001.kwj", true}, NameCase{"Report.kwj", false}, NameCase{"Rep12345.kwj", false},
                       NameCase{"Rep1.kwj", false}, NameCase{"Rep1A2B.tmp", false}, NameCase{"Rep1A2B", false},
                       NameCase{"Quarterl.kwd", false}, NameCase{"GLC3F.tmp", false}})
        EXPECT_EQ(c.job, IsJobFileName(c.name)) << c.name;
    // And the names the temporary-name service really gives.
    for (const char* source : {"Report.doc", "ab", "x y.txt"}) {
        CKWString made;
        ASSERT_EQ(0, MakeTempFile(archiveDir.Path().c_str(), source, &made));
        EXPECT_TRUE(IsJobFileName(PathFileName(made))) << made.Get();
        PlatDeleteFile(made);
    }
}

TEST_F(StaleFilesTest, LeftoversGoAndHeldFilesStay) {
    WriteWholeFile(Arc("Report.kwd"), "archive");
    WriteWholeFile(Arc("Keepwrt.kwl"), "catalog");
    WriteWholeFile(Arc("Kee1F.tmp"), "catalog being written");
    WriteWholeFile(Arc("Notes.txt"), "not ours");
    CKWString stale, held;
    ASSERT_EQ(0, MakeTempFile(archiveDir.Path().c_str(), "Report.doc", &stale));
    ASSERT_EQ(0, MakeTempFile(archiveDir.Path().c_str(), "Ledger.xls", &held));
    WriteWholeFile(stale.Get(), Bytes(10000, 1));
    WriteWholeFile(Arc("Report.lck"), "");
    HeldFile holder(held.Get(), PLAT_SHARE_EXCLUSIVE);
    ASSERT_EQ(0, holder.Result());
    CKWArchiveLock heldLock;
    ASSERT_EQ(0, heldLock.Take(Arc("Other.kwd").c_str()));
    // Other programs' files, temporary or not, and a lock file beside no archive.
    const std::vector<std::string> theirs = {"note1.tmp", "cafe.tmp", "data.tmp", "1.tmp",    "ab12.TMP",
                                             "abc12.tmp", "GLC3F.tmp", "Kee12.tmp", "KWT1.tmp", "budget.lck"};
    for (const std::string& name : theirs) WriteWholeFile(Arc(name), name == "budget.lck" ? "" : "theirs");

    RemoveStaleJobFiles(archiveDir.Path().c_str());
    std::vector<std::string> expected = {"Kee1F.tmp", "Keepwrt.kwl", "Notes.txt", "Other.lck", "Report.kwd",
                                         PathFileName(held)};
    expected.insert(expected.end(), theirs.begin(), theirs.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, ArchiveFolder());
}

// Opening the folder, checking that it can be written and storing leave
// what killed jobs left: only the folder's owner removes it, when it takes
// the folder, so nobody removes what another writer's running job has made.
TEST_F(StaleFilesTest, OnlyTheOwnersCleanUpRemovesLeftovers) {
    std::string doc = Doc("Report.doc");
    WriteDoc(doc, Bytes(40000, 1), kTime0);
    std::string name = CreateArchiveOf(doc);
    for (const char* source : {"Report.doc", "Report.kwd"}) {
        CKWString left;
        ASSERT_EQ(0, MakeTempFile(archiveDir.Path().c_str(), source, &left));
        WriteWholeFile(left.Get(), Bytes(5000, 2));
    }
    ASSERT_EQ(3u, ArchiveFolder().size());
    EXPECT_EQ(0, archives.Create());
    EXPECT_TRUE(archives.IsWritable());
    WriteDoc(doc, Bytes(40000, 3), kTime0 + kSecond);
    EXPECT_EQ(0, Store(doc, name));
    WriteDoc(Doc("Other.doc"), "other", kTime0);
    std::string other = CreateArchiveOf(Doc("Other.doc"));
    EXPECT_EQ(4u, ArchiveFolder().size());
    RemoveStaleJobFiles(archiveDir.Path().c_str());
    std::vector<std::string> both = {other, name};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, ArchiveFolder());
}

#if !defined(_WIN32)
// A job under Wine holds its files with sharing modes a native process cannot
// see, and with a lock on the owner byte that Wine turns into a record lock:
// a file whose byte another process holds is a running job's and stays.
TEST_F(StaleFilesTest, AFileHeldByAJobOfTheOtherKindStays) {
    CKWString held;
    ASSERT_EQ(0, MakeTempFile(archiveDir.Path().c_str(), "Report.doc", &held));
    int holder = HoldOwnerByteInChild(held.Get());
    ASSERT_GT(holder, 0);
    RemoveStaleJobFiles(archiveDir.Path().c_str());
    EXPECT_TRUE(FileExists(held.Get()));
    EndByteHolder(holder);
    RemoveStaleJobFiles(archiveDir.Path().c_str());
    EXPECT_FALSE(FileExists(held.Get()));
}
#endif

// Another job's clean-up between any two steps of a store leaves the store's
// files alone: the job holds each of them from one step to the next.
TEST_F(StaleFilesTest, ARunningStoreKeepsItsFilesAtEveryStep) {
    std::string doc = Doc("Report.doc");
    std::string v1 = Bytes(70000, 1);
    WriteDoc(doc, v1, kTime0);
    std::string name = CreateArchiveOf(doc);
    std::string v2 = v1;
    v2.replace(30000, 100, Bytes(100, 2));
    WriteDoc(doc, v2, kTime0 + kSecond);
    std::string original = ReadWholeFile(Arc(name));
    std::vector<int32_t> states;
    {
        CKWSaveJob probe(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
        ASSERT_EQ(0, RunJob(&probe, &states));
    }
    for (size_t cleanAfter = 1; cleanAfter < states.size(); ++cleanAfter) {
        WriteWholeFile(Arc(name), original);
        CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
        for (size_t i = 0; i < cleanAfter; ++i) ASSERT_EQ(JOB_CONTINUE, job.Step());
        RemoveStaleJobFiles(archiveDir.Path().c_str());
        EXPECT_EQ(0, RunJob(&job)) << "cleaned after step " << cleanAfter << " in state " << states[cleanAfter - 1];
    }
    // And the same for a first store.
    for (int cleanAfter = 1; cleanAfter <= 3; ++cleanAfter) {
        CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
        for (int i = 0; i < cleanAfter; ++i) ASSERT_EQ(JOB_CONTINUE, job.Step());
        RemoveStaleJobFiles(archiveDir.Path().c_str());
        EXPECT_EQ(0, RunJob(&job)) << "cleaned after step " << cleanAfter;
        PlatDeleteFile(Arc(job.ArchiveName().Get()).c_str());
    }
}

TEST_F(StaleFilesTest, OnlyAnUnfinishedFirstStoreIsRemovedByName) {
    std::string doc = Doc("Report.doc");
    WriteDoc(doc, Bytes(20000, 1), kTime0);
    std::string complete = CreateArchiveOf(doc);
    std::string bytes = ReadWholeFile(Arc(complete));
    // What the first store left when it was cut off after two chunks: the
    // segment's length still holds its start.
    std::string cut = bytes.substr(0, ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE + 8192);
    uint32_t start = ARCHIVE_HEADER_SIZE;
    cut.replace(ARCHIVE_HEADER_SIZE, 4, std::string(reinterpret_cast<const char*>(&start), 4));
    struct LeftCase {
        const char* what;
        std::string content;
        bool removed;
    };
    for (const LeftCase& c : {LeftCase{"empty", "", true}, LeftCase{"zero header", std::string(4096, '\0'), true},
                              LeftCase{"zeros", std::string(70000, '\0'), true},
                              LeftCase{"cut off", cut, true}, LeftCase{"complete", bytes, false},
                              LeftCase{"damaged later", bytes.substr(0, bytes.size() - 10), false}}) {
        WriteWholeFile(Arc("Left.kwd"), c.content);
        EXPECT_EQ(c.removed ? 0 : KW_FAILED, archives.RemoveUnfinishedArchive("Left.kwd")) << c.what;
        EXPECT_EQ(!c.removed, FileExists(Arc("Left.kwd"))) << c.what;
    }
    WriteWholeFile(Arc("Left.kwd"), "");
    HeldFile holder(Arc("Left.kwd"), PLAT_SHARE_EXCLUSIVE);
    EXPECT_EQ(ERR_SHARING_VIOLATION, archives.RemoveUnfinishedArchive("Left.kwd"));
    EXPECT_TRUE(FileExists(Arc("Left.kwd")));
}

}  // namespace
}  // namespace archivetest
