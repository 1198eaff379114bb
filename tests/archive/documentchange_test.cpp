// A document that changes while a job copies it, in the ways that keep its
// last-write time (copies made with times kept, as cp -p and rsync -t make
// them): the job fails, as for a saved document, and stores nothing torn.
#include <functional>
#include <memory>

#include "archivetest.h"

namespace archivetest {
namespace {

PlatFileIdentity IdentityOf(const std::string& path) {
    PlatFileIdentity identity = {};
    PlatFile f;
    if (PlatOpenFile(path.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &f) == 0) {
        EXPECT_EQ(0, PlatGetFileIdentity(f, &identity));
        PlatCloseFile(f);
    }
    return identity;
}

struct Change {
    const char* what;
    // Changes the document at `path`, written at `time`, keeping that time.
    std::function<void(const std::string& path, FileTime time, const std::string& scratch)> apply;
};

const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        {"replaced by another file of the same size",
         [](const std::string& path, FileTime time, const std::string& scratch) {
             WriteWholeFile(scratch, Bytes(70000, 9));
             SetLastWriteTime(scratch, time);
             ASSERT_EQ(0, PlatReplaceAtomic(scratch.c_str(), path.c_str()));
         }},
        {"rewritten in place to the same size",
         [](const std::string& path, FileTime time, const std::string&) {
             PlatFileIdentity before = IdentityOf(path);
             // The change time moves on with the system clock's coarse tick;
             // rewrite until it has (a bounded number of times).
             for (int i = 0; i < 100000; ++i) {
                 WriteWholeFile(path, Bytes(70000, 10));
                 SetLastWriteTime(path, time);
                 if (IdentityOf(path).changeTime != before.changeTime) break;
             }
         }},
        {"grown at its end",
         [](const std::string& path, FileTime time, const std::string&) {
             WriteWholeFile(path, Bytes(70000, 8) + "more");
             SetLastWriteTime(path, time);
         }},
    };
    return changes;
}

using DocumentChangeTest = ArchiveTest;

TEST_F(DocumentChangeTest, TheFirstVersionIsNotStoredTorn) {
    for (const Change& change : Changes()) {
        std::string doc = Doc("Draft.txt");
        WriteDoc(doc, Bytes(70000, 8), kTime0);
        {
            CKWCreateArchiveJob job(archiveDir.Path().c_str(), doc.c_str(), DefaultSettings());
            ASSERT_EQ(JOB_CONTINUE, job.Step());
            ASSERT_EQ(JOB_CONTINUE, job.Step());
            change.apply(doc, kTime0, dir / "scratch");
            EXPECT_EQ(KW_FAILED, RunJob(&job)) << change.what;
        }
        EXPECT_TRUE(ArchiveFolder().empty()) << change.what;
    }
}

TEST_F(DocumentChangeTest, ALaterVersionIsNotStoredTorn) {
    std::string doc = Doc("Draft.txt");
    WriteDoc(doc, Bytes(70000, 7), kTime0);
    std::string name = CreateArchiveOf(doc);
    std::string archived = ReadWholeFile(Arc(name));
    for (const Change& change : Changes()) {
        WriteDoc(doc, Bytes(70000, 8), kTime0 + kSecond);
        {
            CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
            while (job.State() < CKWSaveJob::STATE_COPYING) ASSERT_EQ(JOB_CONTINUE, job.Step());
            ASSERT_EQ(JOB_CONTINUE, job.Step());
            change.apply(doc, kTime0 + kSecond, dir / "scratch");
            EXPECT_EQ(KW_FAILED, RunJob(&job)) << change.what;
        }
        EXPECT_TRUE(SameBytes(archived, ReadWholeFile(Arc(name)))) << change.what;
        EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder()) << change.what;
    }
}

}  // namespace
}  // namespace archivetest
