// A store that is abandoned or fails at any point leaves the old archive as
// it was and no temporary file behind.
#include <memory>

#include "archivetest.h"

namespace archivetest {
namespace {

// Stops or breaks save jobs over one prepared archive and compares the archive and its folder with
// a snapshot afterwards. SetUp stores three versions, leaves a fourth only in the document and
// takes the snapshot last, after everything that changes the archive. Two tests first run a probe
// job to its end to learn how many steps a store takes. A completed store changes the archive, so
// the snapshot's bytes are written back before the next job starts.
class StoreFaultTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        doc = Doc("Ledger.xls");
        std::string v1 = Bytes(40000, 1);
        WriteDoc(doc, v1, kTime0);
        name = CreateArchiveOf(doc);
        std::string v2 = v1;
        v2.replace(1000, 50, Bytes(50, 2));
        WriteDoc(doc, v2, kTime0 + kSecond);
        ASSERT_EQ(0, Store(doc, name));
        std::string v3 = v2.substr(0, 30000) + Bytes(300, 3) + v2.substr(30100);
        WriteDoc(doc, v3, kTime0 + 2 * kSecond);
        ASSERT_EQ(0, Store(doc, name));
        ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 0));
        // The content to store: some edits, so the generator needs several steps.
        std::string v4 = v3;
        v4.insert(5000, Bytes(2000, 4));
        v4.erase(20000, 3000);
        WriteDoc(doc, v4, kTime0 + 3 * kSecond);
        original = ReadWholeFile(Arc(name));
        listing = ArchiveFolder();
    }
    // The bytes show damage to the archive itself; the listing shows a file left beside it even
    // when the archive is intact.
    void ExpectUntouched(const std::string& what) {
        EXPECT_EQ(original, ReadWholeFile(Arc(name))) << what;
        EXPECT_EQ(listing, ArchiveFolder()) << what;
    }
    // The caller owns the job, and deleting it is part of what the tests check.
    CKWSaveJob* NewJob() { return new CKWSaveJob(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str()); }

    std::string doc;
    std::string name;
    std::string original;
    std::vector<std::string> listing;
};

TEST_F(StoreFaultTest, AbandoningAfterAnyStepLeavesTheArchive) {
    std::vector<int32_t> states;
    {
        std::unique_ptr<CKWSaveJob> probe(NewJob());
        ASSERT_EQ(0, RunJob(probe.get(), &states));
    }
    ASSERT_GT(states.size(), 10u);
    WriteWholeFile(Arc(name), original);
    for (size_t steps = 0; steps + 1 < states.size(); ++steps) {
        {
            std::unique_ptr<CKWSaveJob> job(NewJob());
            for (size_t i = 0; i < steps; ++i) ASSERT_EQ(JOB_CONTINUE, job->Step());
        }
        // The job's scope has closed, so its destructor must already have removed whatever the job
        // made.
        ExpectUntouched("abandoned after " + std::to_string(steps) + " steps in state " +
                        std::to_string(steps ? states[steps - 1] : 0));
    }
}

struct Fault {
    PlatFaultOp op;
    ErrCode code;
};

TEST_F(StoreFaultTest, AFaultAtAnyWriteOpenOrMoveLeavesTheArchive) {
    for (Fault f : {Fault{PLAT_FAULT_WRITE, ERR_DISK_FULL}, Fault{PLAT_FAULT_OPEN, ERR_SHARING_VIOLATION},
                    Fault{PLAT_FAULT_MOVE, ERR_ACCESS_DENIED}}) {
        bool storedOnce = false;
        for (int nth = 1; nth < 5000 && !storedOnce; ++nth) {
            std::unique_ptr<CKWSaveJob> job(NewJob());
            // Armed after the job is built, so calls made by its constructor do not count towards
            // nth.
            PlatArmFault(f.op, nth, f.code);
            ErrCode result = RunJob(job.get());
            bool fired = !FaultStillArmed(f.op, dir / "scratch", nth);
            std::string what = "fault " + std::to_string(f.op) + " at call " + std::to_string(nth);
            // A fault still armed means the store made fewer than nth such calls. That run must
            // succeed, and it ends the search, since a higher nth would not fire either.
            if (!fired) {
                EXPECT_EQ(0, result) << what;
                storedOnce = true;
                continue;
            }
            EXPECT_EQ(f.code, result) << what;
            EXPECT_EQ(CKWSaveJob::STATE_FAILED, job->State()) << what;
            // Checked before and after the deletion: a failed job must have cleaned up by the time
            // it reports the error.
            ExpectUntouched(what);
            job.reset();
            ExpectUntouched(what + ", job deleted");
        }
        // Without this, running into the limit of 5000 would pass unnoticed.
        EXPECT_TRUE(storedOnce);
        WriteWholeFile(Arc(name), original);
    }
}

TEST_F(StoreFaultTest, AFullDiskInTheMiddleOfEveryStep) {
    // The first write of each step in turn fails.
    std::vector<int32_t> states;
    {
        std::unique_ptr<CKWSaveJob> probe(NewJob());
        ASSERT_EQ(0, RunJob(probe.get(), &states));
    }
    WriteWholeFile(Arc(name), original);
    for (size_t failing = 0; failing < states.size(); ++failing) {
        std::unique_ptr<CKWSaveJob> job(NewJob());
        for (size_t i = 0; i < failing; ++i) ASSERT_EQ(JOB_CONTINUE, job->Step());
        PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
        ErrCode result = job->Step();
        bool fired = !FaultStillArmed(PLAT_FAULT_WRITE, dir / "scratch", 1);
        if (!fired) {  // a step that writes nothing
            // The step may have been the last one, which completes the store.
            WriteWholeFile(Arc(name), original);
            continue;
        }
        EXPECT_EQ(ERR_DISK_FULL, result) << "step " << failing;
        job.reset();
        ExpectUntouched("full disk in step " + std::to_string(failing));
    }
}

}  // namespace
}  // namespace archivetest
