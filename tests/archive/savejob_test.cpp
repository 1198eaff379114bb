// The job that stores later versions.
#include <cstring>

#include "archive/extract.h"
#include "archivetest.h"

namespace archivetest {
namespace {

// Drives the store job step by step and checks the archive it leaves. A job copies the document,
// computes a delta that turns the old newest version into a patch, assembles a new archive and
// puts it in place of the old one. The tests stop it in a chosen state, disturb the document or
// archive, and run it to its end. Results are read both as raw segments through Chain and as
// contents through Extract, and the archive folder must hold no leftover file.
class SaveJobTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        doc = Doc("Report.doc");
    }
    // Stores `content` as the next version, written at `time`.
    void StoreVersion(const std::string& content, FileTime time) {
        WriteDoc(doc, content, time);
        // The first call creates the archive and its name; later ones need changed content,
        // because an unchanged store would not answer 0.
        if (name.empty()) {
            name = CreateArchiveOf(doc);
            return;
        }
        ASSERT_EQ(0, Store(doc, name));
    }
    // Stores versions 1 to `count`: "version i" and 3000 bytes of seed
    // seedBase + i, written i seconds after kTime0. Element i is version i.
    std::vector<std::string> StoreVersions(int count, uint32_t seedBase) {
        // One element more than `count`, so that versions can be numbered from 1. Element 0 stays
        // empty.
        std::vector<std::string> v(count + 1);
        for (int i = 1; i <= count; ++i) {
            v[i] = "version " + std::to_string(i) + Bytes(3000, seedBase + i);
            StoreVersion(v[i], kTime0 + i * kSecond);
        }
        return v;
    }
    std::string Extract(int16_t index) {
        std::string target = dir / "extracted";
        // An existing target would be refused, so the result of the last call is removed first.
        PlatDeleteFile(target.c_str());
        EXPECT_EQ(0, archives.ExtractVersion(name.c_str(), index, target.c_str())) << index;
        return FileExists(target) ? ReadWholeFile(target) : std::string();
    }
    // Reads the file anew on each call, so a chain taken before a store does not follow later
    // changes.
    std::vector<ChainEntry> Chain() { return ReadChain(ReadWholeFile(Arc(name))); }
    std::string doc;
    std::string name;
};

TEST_F(SaveJobTest, UnchangedContentLeavesTheArchiveUntouched) {
    StoreVersion("same content", kTime0);
    FileTime archiveTime = kTime0 - 100 * kSecond;
    // Set to a time in the past, so that any write to the archive would show in its time even if
    // the bytes came out the same.
    SetLastWriteTime(Arc(name), archiveTime);
    std::string before = ReadWholeFile(Arc(name));
    WriteDoc(doc, "same content", kTime0 + 60 * kSecond);

    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    EXPECT_EQ(JOB_UNCHANGED, RunJob(&job));
    EXPECT_EQ(CKWSaveJob::STATE_FINISHED, job.State());
    // A step after the end repeats the result and does not start again.
    EXPECT_EQ(JOB_UNCHANGED, job.Step());
    // The document's new time is reported although no version was stored with it.
    EXPECT_EQ(kTime0 + 60 * kSecond, job.VersionTime());
    EXPECT_EQ(before, ReadWholeFile(Arc(name)));
    EXPECT_EQ(archiveTime, GetLastWriteTime(Arc(name)));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

TEST_F(SaveJobTest, AStoreTurnsTheNewestIntoADeltaSegment) {
    std::string v1 = Bytes(50000, 1);
    // An insertion in the middle: the old version is the new one without 8 bytes.
    std::string v2 = v1.substr(0, 20000) + "inserted" + v1.substr(20000);
    StoreVersion(v1, kTime0);
    WriteDoc(doc, v2, kTime0 + kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    ASSERT_EQ(0, RunJob(&job));
    EXPECT_EQ(kTime0 + kSecond, job.VersionTime());

    std::vector<ChainEntry> chain = Chain();
    ASSERT_EQ(2u, chain.size());
    // The old version has lost its newest flag but keeps its own time and name.
    EXPECT_EQ(uint32_t(SEGMENT_WRITTEN), chain[0].flags);
    EXPECT_EQ(kTime0, chain[0].lastWrite);
    EXPECT_STREQ("Report.doc", chain[0].name.c_str());
    EXPECT_EQ(SEGMENT_NEWEST | SEGMENT_WRITTEN, chain[1].flags);
    EXPECT_EQ(kTime0 + kSecond, chain[1].lastWrite);
    // The newest version is stored whole, as header and content; only older ones are patches.
    EXPECT_EQ(SEGMENT_HEADER_SIZE + v2.size(), chain[1].length);
    std::string bytes = ReadWholeFile(Arc(name));
    // The newest segment ends exactly at the end of the file.
    EXPECT_EQ(chain[1].offset + chain[1].length, bytes.size());
    EXPECT_EQ(v1, Extract(0));
    EXPECT_EQ(v2, Extract(1));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

// Run lengths of the states seen after each step.
std::vector<std::pair<int32_t, int>> Runs(const std::vector<int32_t>& states) {
    std::vector<std::pair<int32_t, int>> runs;
    for (int32_t s : states) {
        // Opens a new run when the state differs from the last one; the next line counts the step.
        // States 1, 1, 2 give {1, 2} and {2, 1}.
        if (runs.empty() || runs.back().first != s) runs.push_back({s, 0});
        ++runs.back().second;
    }
    return runs;
}

TEST_F(SaveJobTest, StepsFollowTheStates) {
    StoreVersion(Bytes(40000, 5), kTime0);
    WriteDoc(doc, Bytes(40000, 6), kTime0 + kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    std::vector<int32_t> states;
    ASSERT_EQ(0, RunJob(&job, &states));
    std::vector<std::pair<int32_t, int>> runs = Runs(states);
    // Stops here if a state is missing, since the checks below index the runs.
    ASSERT_EQ(7u, runs.size());
    // Prepare, then 32768 + 7232 bytes and the end: three steps end in the copying state.
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_COPYING), 3), runs[0]);
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_COPIED), 1), runs[1]);
    // Only the state is checked, as the number of steps depends on how the delta is computed.
    EXPECT_EQ(CKWSaveJob::STATE_COMPUTING_DELTA, runs[2].first);
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_DELTA_DONE), 1), runs[3]);
    // Unrelated content makes a delta of more than 32768 bytes: its copy takes two steps.
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_ASSEMBLING), 1), runs[4]);
    // 32768 + 7232 bytes of content, then the copy removed, the new archive
    // flushed, and the replacement: five steps.
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_COPYING_CONTENT), 5), runs[5]);
    EXPECT_EQ(std::make_pair(int32_t(CKWSaveJob::STATE_FINISHED), 1), runs[6]);
}

// The old archive's kept segments and the delta are copied over as many
// steps as they need, 32768 bytes at a time, into the same file as ever.
TEST_F(SaveJobTest, AssemblingALargeArchiveTakesBoundedSteps) {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < 4; ++i) {
        v.push_back(Bytes(50000, 20 + i));
        StoreVersion(v.back(), kTime0 + i * kSecond);
    }
    v.push_back(Bytes(50000, 30));
    WriteDoc(doc, v.back(), kTime0 + 9 * kSecond);
    std::vector<ChainEntry> before = Chain();
    // The bytes in front of the newest segment, which are copied unchanged. At about 150000 bytes
    // this gives 150000 / 32768 = 4, so at least 5 steps are expected.
    uint32_t toCopy = before.back().offset - before.front().offset;
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    std::vector<int32_t> states;
    ASSERT_EQ(0, RunJob(&job, &states));
    int assembling = 0;
    for (int32_t state : states) assembling += state == CKWSaveJob::STATE_ASSEMBLING;
    // Three patches of unrelated content and a fourth delta, each about 50000 bytes.
    EXPECT_GE(assembling, int(toCopy / 32768) + 1);
    std::vector<ChainEntry> chain = Chain();
    ASSERT_EQ(5u, chain.size());
    // Leaves out the last old segment: it was the newest and has become a patch, with another
    // length and other flags.
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        EXPECT_EQ(before[i].length, chain[i].length);
        EXPECT_EQ(before[i].flags, chain[i].flags);
    }
    for (int16_t i = 0; i < 5; ++i) EXPECT_TRUE(SameBytes(v[size_t(i)], Extract(i))) << i;
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

TEST_F(SaveJobTest, AnArchiveReplacedWhileItIsAssembledFailsTheStore) {
    // Enough stored content that assembling takes more than one step, so the job can be stopped in
    // the middle of it.
    for (uint32_t i = 0; i < 3; ++i) StoreVersion(Bytes(50000, 40 + i), kTime0 + i * kSecond);
    WriteDoc(doc, Bytes(50000, 50), kTime0 + 9 * kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    while (job.State() < CKWSaveJob::STATE_ASSEMBLING) ASSERT_EQ(JOB_CONTINUE, job.Step());
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    // Makes sure that the archive is replaced while copying is still under way and not after it.
    ASSERT_EQ(CKWSaveJob::STATE_ASSEMBLING, job.State());
    // The same bytes, as another file in its place.
    std::string bytes = ReadWholeFile(Arc(name));
    WriteWholeFile(dir / "copy", bytes);
    // The content is identical, so the store can only fail because the archive is no longer the
    // file it began with.
    ASSERT_EQ(0, PlatReplaceAtomic((dir / "copy").c_str(), Arc(name).c_str()));
    EXPECT_EQ(KW_FAILED, RunJob(&job));
    EXPECT_EQ(bytes, ReadWholeFile(Arc(name)));
}

TEST_F(SaveJobTest, DeletedSegmentsInFrontOfTheFirstKeptOneAreDropped) {
    std::vector<std::string> v = StoreVersions(4, 0);
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 0));  // v1
    // Index 0 again: v1 is no longer counted, so v2 has moved to the front.
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 0));  // v2
    v.push_back("version 5" + Bytes(3000, 5));
    StoreVersion(v[5], kTime0 + 5 * kSecond);

    std::vector<ChainEntry> chain = Chain();
    // Left are v3, v4 and v5. Patches build on the next newer version, so no kept version needs v1
    // or v2.
    ASSERT_EQ(3u, chain.size());
    EXPECT_EQ(kTime0 + 3 * kSecond, chain[0].lastWrite);
    EXPECT_EQ(uint32_t(SEGMENT_WRITTEN), chain[0].flags);
    EXPECT_EQ(kTime0 + 4 * kSecond, chain[1].lastWrite);
    EXPECT_EQ(SEGMENT_NEWEST | SEGMENT_WRITTEN, chain[2].flags);
    EXPECT_EQ(v[3], Extract(0));
    EXPECT_EQ(v[4], Extract(1));
    EXPECT_EQ(v[5], Extract(2));
}

TEST_F(SaveJobTest, DeletedSegmentsAfterTheFirstKeptOneStay) {
    std::vector<std::string> v = StoreVersions(3, 10);
    // v1 is a patch on v2, so v2's segment has to stay in the chain, flagged deleted, for as long
    // as v1 is kept.
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 1));  // v2
    v.push_back("version 4" + Bytes(3000, 14));
    StoreVersion(v[4], kTime0 + 4 * kSecond);

    std::vector<ChainEntry> chain = Chain();
    ASSERT_EQ(4u, chain.size());
    uint32_t flags[] = {SEGMENT_WRITTEN, SEGMENT_WRITTEN | SEGMENT_DELETED, SEGMENT_WRITTEN,
                        SEGMENT_NEWEST | SEGMENT_WRITTEN};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(flags[i], chain[i].flags) << i;
        EXPECT_EQ(kTime0 + (i + 1) * kSecond, chain[i].lastWrite) << i;
    }
    EXPECT_EQ(v[1], Extract(0));
    // Index 1 is v3, because the deleted segment is skipped in the count.
    EXPECT_EQ(v[3], Extract(1));
    EXPECT_EQ(v[4], Extract(2));
}

TEST_F(SaveJobTest, ChangesToTheArchiveAfterAssemblingSurviveTheReplacement) {
    std::vector<std::string> v = StoreVersions(3, 20);
    // 70009 bytes take three copy steps of at most 32768 bytes, which leaves room for changes
    // between them.
    v.push_back("version 4" + Bytes(70000, 24));
    WriteDoc(doc, v[4], kTime0 + 4 * kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    while (job.State() != CKWSaveJob::STATE_COPYING_CONTENT) ASSERT_EQ(JOB_CONTINUE, job.Step());

    ItemSettings settings = {1, 0, 9, 0, 0, 5};
    // From here on the archive is changed after its segments were copied into the new file. The
    // job has to carry these changes over, or the replacement would undo them.
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 1));  // v2
    ASSERT_EQ(0, archives.WriteSettings(name.c_str(), settings));
    ASSERT_EQ(0, archives.WriteDocumentPath(name.c_str(), "D:\\moved\\Report.doc"));
    // The changes must not stop the job: it goes on copying content.
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 0));  // v1, between two copy steps
    ASSERT_EQ(0, RunJob(&job));

    ItemSettings read = {};
    ASSERT_EQ(0, archives.ReadSettings(name.c_str(), &read));
    // Compares the whole structure, so no single setting may fall back to its earlier value.
    EXPECT_EQ(0, memcmp(&settings, &read, sizeof read));
    CKWString path;
    ASSERT_EQ(0, archives.ReadDocumentPath(name.c_str(), &path));
    EXPECT_STREQ("D:\\moved\\Report.doc", path.Get());
    std::vector<ChainEntry> chain = Chain();
    // All four segments are there: v1 and v2 were still kept when the archive was assembled, so
    // they are carried along and only flagged.
    ASSERT_EQ(4u, chain.size());
    EXPECT_EQ(SEGMENT_WRITTEN | SEGMENT_DELETED, chain[0].flags);
    EXPECT_EQ(SEGMENT_WRITTEN | SEGMENT_DELETED, chain[1].flags);
    // With v1 and v2 deleted, v3 is index 0 and the new version index 1.
    EXPECT_EQ(v[3], Extract(0));
    EXPECT_EQ(v[4], Extract(1));
}

TEST_F(SaveJobTest, FlagsChangedAfterAssemblingSurviveHoweverTheyWereWritten) {
    // The same change is made twice, once with a new file time and once with the old time put
    // back. A job that went by the time alone would lose the second.
    for (bool byAnotherProgram : {false, true}) {
        PlatDeleteFile(Arc(name).c_str());
        // An empty name makes the next StoreVersion create a new archive, so each pass starts
        // afresh.
        name.clear();
        for (int i = 1; i <= 3; ++i) StoreVersion("version " + std::to_string(i) + Bytes(2000, i), kTime0 + i * kSecond);
        WriteDoc(doc, Bytes(40000, 9), kTime0 + 4 * kSecond);
        FileTime archiveTime = kTime0 - kSecond;
        // A known time before the job starts, which the two ways below then change or restore.
        SetLastWriteTime(Arc(name), archiveTime);
        CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
        while (job.State() != CKWSaveJob::STATE_COPYING_CONTENT) ASSERT_EQ(JOB_CONTINUE, job.Step());
        if (byAnotherProgram) {
            // Written straight into the file, with a time of its own.
            std::string bytes = ReadWholeFile(Arc(name));
            // The flags follow the 4-byte length; the second segment in the chain is version 2.
            bytes[ReadChain(bytes)[1].offset + 4] |= SEGMENT_DELETED;
            WriteWholeFile(Arc(name), bytes);
            SetLastWriteTime(Arc(name), archiveTime + kSecond);
        } else {
            // Through this program, on a volume whose times are too coarse to tell.
            ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 1));
            // The time is as the job first saw it, so it gives no hint of the change.
            SetLastWriteTime(Arc(name), archiveTime);
        }
        ASSERT_EQ(0, RunJob(&job));
        std::vector<ChainEntry> chain = Chain();
        ASSERT_EQ(4u, chain.size());
        EXPECT_EQ(SEGMENT_WRITTEN | SEGMENT_DELETED, chain[1].flags) << byAnotherProgram;
        // The mark must land on its own segment and not on a neighbour.
        EXPECT_EQ(uint32_t(SEGMENT_WRITTEN), chain[0].flags) << byAnotherProgram;
        // Version 2 is no longer counted, so the kept ones are 1, 3 and the new one at index 2.
        EXPECT_EQ(Bytes(40000, 9), Extract(2));
    }
}

TEST_F(SaveJobTest, AnArchiveChangedBeyondRepairBehindTheJobIsNotOverwritten) {
    StoreVersion(Bytes(5000, 30), kTime0);
    StoreVersion(Bytes(5000, 31), kTime0 + kSecond);
    WriteDoc(doc, Bytes(5000, 32), kTime0 + 2 * kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    while (job.State() != CKWSaveJob::STATE_COPYING_CONTENT) ASSERT_EQ(JOB_CONTINUE, job.Step());
    // Another program rewrites the newest segment, which no operation here changes.
    std::string bytes = ReadWholeFile(Arc(name));
    std::vector<ChainEntry> chain = ReadChain(bytes);
    ASSERT_EQ(2u, chain.size());
    // Byte 520 still lies in the segment's header of 536 bytes, so the content itself is
    // untouched. The flipped bit alone has to make the job give up.
    bytes[chain[1].offset + 520] ^= 1;
    WriteWholeFile(Arc(name), bytes);
    EXPECT_EQ(KW_FAILED, RunJob(&job));
    // The other program's bytes stay, and the assembled file is gone from the folder.
    EXPECT_EQ(bytes, ReadWholeFile(Arc(name)));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

TEST_F(SaveJobTest, ADocumentSavedDuringTheCopyFailsAndChangesNothing) {
    StoreVersion(Bytes(70000, 40), kTime0);
    std::string before = ReadWholeFile(Arc(name));
    WriteDoc(doc, Bytes(70000, 41), kTime0 + kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    // The first step prepares and this one copies 32768 of 70000 bytes, so the save below falls in
    // the middle of the copy.
    ASSERT_EQ(JOB_CONTINUE, job.Step());
    WriteDoc(doc, Bytes(70000, 42), kTime0 + 2 * kSecond);
    EXPECT_EQ(KW_FAILED, RunJob(&job));
    // The failure is kept in the state as well, so that a caller can see it without the result of
    // the step.
    EXPECT_EQ(CKWSaveJob::STATE_FAILED, job.State());
    EXPECT_EQ(before, ReadWholeFile(Arc(name)));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

TEST_F(SaveJobTest, ArchiveHeldByAnotherProgramFailsTheReplacement) {
    StoreVersion(Bytes(3000, 50), kTime0);
    std::string before = ReadWholeFile(Arc(name));
    WriteDoc(doc, Bytes(3000, 51), kTime0 + kSecond);
    CKWSaveJob job(Arc(name).c_str(), doc.c_str(), archiveDir.Path().c_str());
    while (job.State() != CKWSaveJob::STATE_COPYING_CONTENT) ASSERT_EQ(JOB_CONTINUE, job.Step());
    PlatFile held;
    // Taken only after assembling, so it is the work on the finished file that meets the lock.
    ASSERT_EQ(0, PlatOpenFile(Arc(name).c_str(), PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &held));
    EXPECT_EQ(ERR_SHARING_VIOLATION, RunJob(&job));
    // Closed before the archive is read, which the exclusive handle would prevent.
    PlatCloseFile(held);
    EXPECT_EQ(before, ReadWholeFile(Arc(name)));
    // The new archive that could not be put in place has been removed.
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

// Either missing file gives the same platform error, and neither attempt creates a file in the
// archive folder.
TEST_F(SaveJobTest, AMissingDocumentOrArchiveFails) {
    StoreVersion("x", kTime0);
    CKWSaveJob noDocument(Arc(name).c_str(), Doc("none.doc").c_str(), archiveDir.Path().c_str());
    EXPECT_EQ(ERR_FILE_NOT_FOUND, RunJob(&noDocument));
    CKWSaveJob noArchive(Arc("none.kwd").c_str(), doc.c_str(), archiveDir.Path().c_str());
    EXPECT_EQ(ERR_FILE_NOT_FOUND, RunJob(&noArchive));
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

}  // namespace
}  // namespace archivetest
