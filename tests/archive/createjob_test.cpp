// The job that makes a document's archive with its first version.
#include "archivetest.h"

namespace archivetest {
namespace {

using CreateJobTest = ArchiveTest;

// Where a one-version archive's content begins: the archive header and one
// segment header. Written out, so that the layout stays pinned.
const size_t kFirstContent = 4632;

// `steps` counts the Step calls of a whole run, including the last one, which returns 0 instead of
// JOB_CONTINUE.
struct SizeCase {
    size_t size;
    int steps;
};

TEST_F(CreateJobTest, StepsAndLayoutByDocumentSize) {
    // The counts amount to two steps plus one for each block of 32768 bytes begun: 32768 bytes
    // take one block and 3 steps, 32769 take two and 4, and 70000 take three and 5. An empty
    // document has no block and needs 2.
    for (SizeCase c : {SizeCase{0, 2}, SizeCase{1, 3}, SizeCase{32767, 3}, SizeCase{32768, 3}, SizeCase{32769, 4},
                       SizeCase{70000, 5}}) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        std::string doc = Doc("Doc" + std::to_string(c.size) + ".bin");
        std::string content = Bytes(c.size, static_cast<uint32_t>(c.size));
        WriteDoc(doc, content, kTime0 + 7 * kSecond);
        CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
        std::vector<int32_t> states;
        ASSERT_EQ(0, RunJob(&job, &states)) << c.size;
        EXPECT_EQ(c.steps, static_cast<int>(states.size())) << c.size;
        EXPECT_EQ(CKWCreateArchiveJob::STATE_FINISHED, job.State());
        // A finished job may be stepped again; it keeps reporting success.
        EXPECT_EQ(0, job.Step());
        EXPECT_EQ(kTime0 + 7 * kSecond, job.VersionTime());

        std::string bytes = ReadWholeFile(Arc(job.ArchiveName().Get()));
        ASSERT_EQ(kFirstContent + c.size, bytes.size());
        std::vector<ChainEntry> chain = ReadChain(bytes);
        ASSERT_EQ(1u, chain.size());
        EXPECT_EQ(SEGMENT_HEADER_SIZE + c.size, chain[0].length);
        EXPECT_EQ(SEGMENT_NEWEST | SEGMENT_WRITTEN, chain[0].flags);
        EXPECT_STREQ(PathFileName(doc.c_str()), chain[0].name.c_str());
        EXPECT_TRUE(bytes.compare(kFirstContent, std::string::npos, content) == 0);
    }
}

TEST_F(CreateJobTest, AbandonedWhileCopyingLeavesNoArchive) {
    std::string doc = Doc("Big.bin");
    WriteDoc(doc, Bytes(100000, 1), kTime0);
    // 100000 bytes span four blocks, so by the step counts of the test above each of these stops
    // falls before the end of the job.
    for (int steps = 1; steps <= 4; ++steps) {
        // The inner scope destroys the job before the folder is checked again: it is the
        // destructor that has to remove the one unfinished file.
        SCOPED_TRACE("abandoned after " + std::to_string(steps) + " steps");
        {
            CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
            for (int i = 0; i < steps; ++i) ASSERT_EQ(JOB_CONTINUE, job.Step());
            EXPECT_EQ(CKWCreateArchiveJob::STATE_COPYING, job.State());
            EXPECT_EQ(1u, ArchiveFolder().size());
        }
        EXPECT_TRUE(ArchiveFolder().empty());
    }
}

// Until the archive is complete and on disk no file carries its name, so an
// interruption at any instant leaves no partial archive under a name.
TEST_F(CreateJobTest, TheArchiveGetsItsNameOnlyWhenComplete) {
    std::string doc = Doc("Notes.txt");
    std::string content = Bytes(100000, 5);
    WriteDoc(doc, content, kTime0);
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
    ErrCode status = JOB_CONTINUE;
    while (status == JOB_CONTINUE) {
        // Looks at the folder before every step, the first included, when it is still empty; hence
        // at most one file rather than exactly one.
        std::vector<std::string> files = ArchiveFolder();
        EXPECT_FALSE(FileExists(Arc("Notes.kwd")));
        EXPECT_LE(files.size(), 1u);
        status = job.Step();
    }
    ASSERT_EQ(0, status);
    EXPECT_STREQ("Notes.kwd", job.ArchiveName().Get());
    EXPECT_EQ(std::vector<std::string>{"Notes.kwd"}, ArchiveFolder());
    EXPECT_TRUE(ReadWholeFile(Arc("Notes.kwd")).compare(kFirstContent, std::string::npos, content) == 0);
}

TEST_F(CreateJobTest, AFileThatTakesTheNameMeanwhileIsNeverReplaced) {
    std::string doc = Doc("Plan.txt");
    WriteDoc(doc, Bytes(50000, 6), kTime0);
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    // The rival file appears after the job has begun, so a name found free at the start would not
    // be enough. The job has to notice the clash when it names the archive and go on to the next
    // number.
    WriteWholeFile(Arc("Plan.kwd"), "another one");
    ASSERT_EQ(0, RunJob(&job));
    EXPECT_STREQ("Plan1.kwd", job.ArchiveName().Get());
    EXPECT_EQ("another one", ReadWholeFile(Arc("Plan.kwd")));
    EXPECT_EQ(kFirstContent + 50000u, ReadWholeFile(Arc("Plan1.kwd")).size());
}

TEST_F(CreateJobTest, AFailedNamingLeavesNoFile) {
    std::string doc = Doc("Memo.txt");
    WriteDoc(doc, "memo", kTime0);
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
    // The first move is the one that gives the finished file its name, so everything before it
    // succeeds and only the naming fails.
    PlatArmFault(PLAT_FAULT_MOVE, 1, ERR_ACCESS_DENIED);
    EXPECT_EQ(ERR_ACCESS_DENIED, RunJob(&job));
    EXPECT_TRUE(job.ArchiveName().IsEmpty());
    EXPECT_TRUE(ArchiveFolder().empty());
}

TEST_F(CreateJobTest, AMissingDocumentFailsAtOnce) {
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), Doc("none.txt").c_str(), DefaultSettings());
    EXPECT_EQ(ERR_FILE_NOT_FOUND, job.Step());
    EXPECT_EQ(CKWCreateArchiveJob::STATE_FAILED, job.State());
    // Failure is final: a further step repeats the first error and does not try the document
    // again.
    EXPECT_EQ(ERR_FILE_NOT_FOUND, job.Step());
    EXPECT_TRUE(ArchiveFolder().empty());
}

TEST_F(CreateJobTest, ADocumentSavedDuringTheCopyFailsTheJob) {
    std::string doc = Doc("Busy.bin");
    WriteDoc(doc, Bytes(70000, 2), kTime0);
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    // The new content has the same size, so the length cannot give the change away; the content
    // and the last write time differ. Two of the three blocks' worth of steps have run, and the
    // next step must refuse instead of mixing two versions.
    WriteDoc(doc, Bytes(70000, 3), kTime0 + kSecond);
    EXPECT_EQ(KW_FAILED, job.Step());
    // The job is still alive here, so the failing step itself must have removed the partial file,
    // not the destructor.
    EXPECT_TRUE(ArchiveFolder().empty());
}

TEST_F(CreateJobTest, FaultsAtAnyWriteOrOpenLeaveNoArchive) {
    std::string doc = Doc("Faulty.bin");
    std::string content = Bytes(40000, 4);
    WriteDoc(doc, content, kTime0);
    struct Fault {
        PlatFaultOp op;
        ErrCode code;
    };
    for (Fault f : {Fault{PLAT_FAULT_WRITE, ERR_DISK_FULL}, Fault{PLAT_FAULT_OPEN, ERR_SHARING_VIOLATION}}) {
        // Moves the fault one call further on each round, so that every write or open of the job
        // fails once. The loop ends at the first run that succeeds without reaching its fault; the
        // limit below stops a job that never gets there.
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE("fault " + std::to_string(f.op) + " at " + std::to_string(nth));
            ASSERT_LT(nth, 1000);
            CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
            PlatArmFault(f.op, nth, f.code);
            ErrCode result = RunJob(&job);
            // This also disarms the fault, which must happen before the archive is read back and
            // deleted below, or those calls could meet it.
            bool fired = !FaultStillArmed(f.op, dir / "scratch", nth);
            if (result == 0) {
                // Only the document's times inside the segment header are optional.
                std::string bytes = ReadWholeFile(Arc(job.ArchiveName().Get()));
                EXPECT_TRUE(bytes.size() == kFirstContent + content.size() &&
                            bytes.compare(kFirstContent, std::string::npos, content) == 0);
                EXPECT_EQ(kTime0, job.VersionTime());
                // Removed so that the next round starts with an empty folder; otherwise the check
                // after a failed run would find this archive.
                PlatDeleteFile(Arc(job.ArchiveName().Get()).c_str());
                // Success with a fired fault means that the job tolerated that failure, so later
                // calls still have to be tried.
                if (!fired) break;
                continue;
            }
            // A failed run must owe its failure to the injected fault and pass on its code
            // unchanged.
            EXPECT_TRUE(fired);
            EXPECT_EQ(f.code, result);
            EXPECT_TRUE(ArchiveFolder().empty());
        }
    }
}

}  // namespace
}  // namespace archivetest
