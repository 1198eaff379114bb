// Writers of one archive that meet: two stores, or a store and a version
// delete or header write, acting at the instant the store puts its new file in
// place. Whatever each reports done must be in the archive afterwards.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/ownerlockbyte.h"

#include "archivetest.h"

namespace archivetest {
namespace {

class ConcurrencyTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        doc = Doc("Minutes.txt");
        versions.push_back(Bytes(30000, 1));
        WriteDoc(doc, versions[0], kTime0);
        name = CreateArchiveOf(doc);
        versions.push_back(versions[0].substr(0, 10000) + Bytes(500, 2) + versions[0].substr(10000));
        WriteDoc(doc, versions[1], kTime0 + kSecond);
        ASSERT_EQ(0, Store(doc, name));
    }
    CKWSaveJob* NewJob() { return new CKWSaveJob(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str()); }
    // A job for the next content, run up to its last state: it has copied the
    // document, computed its delta and assembled its new archive.
    CKWSaveJob* PreparedJob() {
        uint32_t seed = nextSeed++;
        std::string content = versions[1];
        content.replace(20000, 300, Bytes(300, seed));
        WriteDoc(doc, content, kTime0 + seed * kSecond);
        pending.push_back(content);
        CKWSaveJob* job = NewJob();
        while (job->State() < CKWSaveJob::STATE_COPYING_CONTENT) EXPECT_EQ(JOB_CONTINUE, job->Step());
        return job;
    }
    // The content of every kept version, oldest first.
    std::vector<std::string> KeptContents() {
        std::vector<std::string> contents;
        for (int16_t index = 0;; ++index) {
            SegmentHeader header;
            bool newest = false;
            if (archives.ReadVersionHeader(name.c_str(), index, &header, &newest) != 0) break;
            std::string target = dir / ("v" + std::to_string(index));
            PlatDeleteFile(target.c_str());
            EXPECT_EQ(0, archives.ExtractVersion(name.c_str(), index, target.c_str()));
            contents.push_back(ReadWholeFile(target));
            if (newest) break;
        }
        return contents;
    }
    bool Kept(const std::string& content) {
        for (const std::string& kept : KeptContents())
            if (kept == content) return true;
        return false;
    }

    std::string doc;
    std::string name;
    std::vector<std::string> versions;
    std::vector<std::string> pending;
    uint32_t nextSeed = 3;
};

// Runs `action` once, at the next file replacement, before it happens.
void RunAtNextReplacement(std::function<void()>* action) {
    PlatArmHook(
        PLAT_FAULT_MOVE, "", [](void* context) { (*static_cast<std::function<void()>*>(context))(); }, action);
}

TEST_F(ConcurrencyTest, TwoStoresNeverBothReportAVersionOnlyOneKeeps) {
    for (bool secondAtFirstsReplacement : {true, false}) {
        std::unique_ptr<CKWSaveJob> first(PreparedJob());
        std::unique_ptr<CKWSaveJob> second(PreparedJob());
        ErrCode secondResult = JOB_CONTINUE;
        std::function<void()> runSecond = [&] { secondResult = RunJob(second.get()); };
        if (secondAtFirstsReplacement) RunAtNextReplacement(&runSecond);
        else runSecond();
        ErrCode firstResult = RunJob(first.get());
        PlatDisarmFault();
        first.reset();
        second.reset();

        std::string what = secondAtFirstsReplacement ? "during the replacement" : "before the last step";
        EXPECT_NE(JOB_CONTINUE, secondResult) << what;
        EXPECT_TRUE(firstResult == 0 || secondResult == 0) << what;
        if (firstResult == 0) {
            EXPECT_TRUE(Kept(pending[pending.size() - 2])) << what;
        }
        if (secondResult == 0) {
            EXPECT_TRUE(Kept(pending.back())) << what;
        }
        EXPECT_TRUE(Kept(versions[1])) << what;
        EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder()) << what;
    }
}

struct Writer {
    const char* what;
    // Changes the archive; its result.
    std::function<ErrCode(CKWArchiveDirectory&, const char*)> change;
    // Whether the change is there.
    std::function<bool(CKWArchiveDirectory&, const char*)> seen;
};

TEST_F(ConcurrencyTest, AChangeDuringTheReplacementIsKeptOrRefused) {
    const ItemSettings changed = {1, 0, 7, 0, 2, 0};
    const std::vector<Writer> writers = {
        {"version delete", [](CKWArchiveDirectory& a, const char* n) { return a.MarkVersionDeleted(n, 0); },
         [](CKWArchiveDirectory& a, const char* n) {
             SegmentHeader h;
             bool newest = false;
             // The oldest kept version is no longer the first one stored.
             return a.ReadVersionHeader(n, 0, &h, &newest) == 0 && h.lastWriteTime != kTime0;
         }},
        {"settings", [&](CKWArchiveDirectory& a, const char* n) { return a.WriteSettings(n, changed); },
         [](CKWArchiveDirectory& a, const char* n) {
             ItemSettings s = {};
             return a.ReadSettings(n, &s) == 0 && s.maxVersions == 7 && s.intervalHours == 2;
         }},
        {"document path", [](CKWArchiveDirectory& a, const char* n) { return a.WriteDocumentPath(n, "moved.txt"); },
         [](CKWArchiveDirectory& a, const char* n) {
             CKWString path;
             return a.ReadDocumentPath(n, &path) == 0 && std::string(path.Get()) == "moved.txt";
         }},
        {"archive delete", [](CKWArchiveDirectory& a, const char* n) { return a.DeleteArchive(n); },
         [](CKWArchiveDirectory& a, const char* n) { return a.ArchiveExists(n) == ERR_FILE_NOT_FOUND; }},
    };
    for (const Writer& writer : writers) {
        std::string before = ReadWholeFile(Arc(name));
        std::unique_ptr<CKWSaveJob> job(PreparedJob());
        ErrCode changeResult = JOB_CONTINUE;
        std::function<void()> change = [&] { changeResult = writer.change(archives, name.c_str()); };
        RunAtNextReplacement(&change);
        ErrCode storeResult = RunJob(job.get());
        PlatDisarmFault();
        job.reset();

        EXPECT_NE(JOB_CONTINUE, changeResult) << writer.what;
        if (changeResult == 0) {
            EXPECT_TRUE(writer.seen(archives, name.c_str())) << writer.what;
        }
        if (storeResult == 0) {
            EXPECT_TRUE(Kept(pending.back())) << writer.what;
        }
        EXPECT_TRUE(changeResult == 0 || storeResult == 0) << writer.what;
        // The next writer starts from the archive as it was.
        WriteWholeFile(Arc(name), before);
        EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder()) << writer.what;
    }
}

// The old archive grew after the store's last look at it (another writer's
// bytes past its newest segment): the store refuses rather than drop them,
// and the archive stays as that writer left it.
TEST_F(ConcurrencyTest, AnArchiveThatGrewAfterTheLastLookFailsTheStore) {
    std::unique_ptr<CKWSaveJob> job(PreparedJob());
    const std::string grown = ReadWholeFile(Arc(name)) + "12345678";
    WriteWholeFile(Arc(name), grown);
    EXPECT_NE(0, RunJob(job.get()));
    job.reset();
    EXPECT_EQ(grown, ReadWholeFile(Arc(name)));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

TEST_F(ConcurrencyTest, TheLockIsHeldByOneWriterAndLeavesNothingBehind) {
    std::string lockPath = ArchiveLockPath(Arc(name).c_str()).Get();
    EXPECT_EQ(Arc(PathBaseName(name.c_str()).Get()) + ".lck", lockPath);
    {
        CKWArchiveLock held;
        ASSERT_EQ(0, held.Take(Arc(name).c_str()));
        CKWArchiveLock other;
        EXPECT_EQ(ERR_SHARING_VIOLATION, other.Take(Arc(name).c_str()));
        EXPECT_EQ(ERR_SHARING_VIOLATION, archives.MarkVersionDeleted(name.c_str(), 0));
        EXPECT_EQ(ERR_SHARING_VIOLATION, archives.WriteSettings(name.c_str(), DefaultSettings()));
    }
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
    // One left behind by a killed writer is taken over and removed.
    WriteWholeFile(lockPath, "");
    {
        CKWArchiveLock taken;
        EXPECT_EQ(0, taken.Take(Arc(name).c_str()));
    }
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
    // So is one that another program left with data in it: only a live
    // holder keeps the archive from its writers.
    WriteWholeFile(lockPath, "data");
    {
        CKWArchiveLock taken;
        EXPECT_EQ(0, taken.Take(Arc(name).c_str()));
        CKWArchiveLock other;
        EXPECT_EQ(ERR_SHARING_VIOLATION, other.Take(Arc(name).c_str()));
    }
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
    // An archive whose own extension is the lock's keeps its whole name in front.
    EXPECT_EQ(Arc("Odd.lck") + ".lck", ArchiveLockPath(Arc("Odd.lck").c_str()).Get());
}

// A holder removes its lock file before it lets go, so a taker that opened
// the file just before may lock a file no longer at the path while a third
// makes and locks a new one: each taker checks that it holds the file named.
TEST_F(ConcurrencyTest, TakersOfOneLockNeverHoldItTogether) {
    const std::string lockPath = ArchiveLockPath(Arc(name).c_str()).Get();
    std::atomic<int> holders{0}, together{0}, taken{0};
    std::vector<std::thread> takers;
    for (int t = 0; t < 4; ++t)
        takers.emplace_back([&] {
            for (int i = 0; i < 1500; ++i) {
                PlatFile lock = PLAT_NO_FILE;
                if (PlatTakeLock(lockPath.c_str(), &lock) != 0) continue;
                if (++holders != 1) ++together;
                ++taken;
                std::this_thread::yield();
                --holders;
                PlatReleaseLock(lockPath.c_str(), lock);
            }
        });
    for (std::thread& t : takers) t.join();
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(0, together.load()) << "two takers held the lock at once";
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

#if !defined(_WIN32)
// Programs under Wine lock the owner byte of the lock file, which Wine turns
// into a record lock: a held lock holds that byte too, so they see it held.
TEST_F(ConcurrencyTest, AHeldLockHoldsTheByteThatProgramsUnderWineTake) {
    const std::string lockPath = ArchiveLockPath(Arc(name).c_str()).Get();
    auto byteIsFree = [&] {
        pid_t child = fork();
        if (child == 0) {
            int fd = open(lockPath.c_str(), O_RDWR);
            struct flock byte = {};
            byte.l_type = F_WRLCK;
            byte.l_whence = SEEK_SET;
            byte.l_start = PLAT_OWNER_LOCK_BYTE;
            byte.l_len = 1;
            _exit(fd >= 0 && fcntl(fd, F_SETLK, &byte) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        CKWArchiveLock held;
        ASSERT_EQ(0, held.Take(Arc(name).c_str()));
        EXPECT_FALSE(byteIsFree());
    }
    // And a lock file whose byte another process holds is refused.
    WriteWholeFile(lockPath, "");
    EXPECT_TRUE(byteIsFree());
    int holder = HoldOwnerByteInChild(lockPath);
    ASSERT_GT(holder, 0);
    CKWArchiveLock refused;
    EXPECT_EQ(ERR_SHARING_VIOLATION, refused.Take(Arc(name).c_str()));
    EndByteHolder(holder);
    CKWArchiveLock taken;
    EXPECT_EQ(0, taken.Take(Arc(name).c_str()));
}
#endif

}  // namespace
}  // namespace archivetest
