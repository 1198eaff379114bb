// Rebuilding stored versions into ordinary files.
#include <random>

#include "archivetest.h"

namespace archivetest {
namespace {

// Stores versions of one document and checks that extraction gives each back with its content and
// last-write time. StoreVersion creates the archive on its first call and adds to it afterwards;
// ExtractInto clears the target, extracts and reads the result. Temporary files are directed to a
// folder of the test's own, so that an empty listing there shows that rebuilding left nothing
// behind. Indexes count the kept versions from the oldest, starting at 0.
class ExtractTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        doc = Doc("Plan.txt");
        tempDir = dir / "temp";
        ASSERT_EQ(0, PlatCreateDirectory(tempDir.c_str()));
        temp.reset(new ScopedTempDirectory(tempDir));
        target = dir / "out.txt";
    }
    void TearDown() override {
        // Ended before the base fixture is taken down, in the reverse order of SetUp.
        temp.reset();
        ArchiveTest::TearDown();
    }
    void StoreVersion(const std::string& content, FileTime time) {
        WriteDoc(doc, content, time);
        // An empty name means that no archive exists yet. Later contents must differ from the
        // version before, as an unchanged store does not answer 0.
        if (name.empty()) name = CreateArchiveOf(doc);
        else ASSERT_EQ(0, Store(doc, name));
    }
    // Extracts into a fresh target and answers its content.
    ErrCode ExtractInto(int16_t index, std::string* content) {
        // Extraction refuses an existing target, so the last result has to go first. On failure
        // the caller's content is left as it was.
        PlatDeleteFile(target.c_str());
        ErrCode err = archives.ExtractVersion(name.c_str(), index, target.c_str());
        if (!err) *content = ReadWholeFile(target);
        return err;
    }
    std::string doc, name, tempDir, target;
    std::unique_ptr<ScopedTempDirectory> temp;
};

TEST_F(ExtractTest, TheNewestIsCopiedWithItsTimes) {
    StoreVersion("first", kTime0);
    StoreVersion("second", kTime0 + kSecond);
    std::string content;
    ASSERT_EQ(0, ExtractInto(1, &content));
    EXPECT_EQ("second", content);
    EXPECT_EQ(kTime0 + kSecond, GetLastWriteTime(target));
    ASSERT_EQ(0, ExtractInto(0, &content));
    EXPECT_EQ("first", content);
    EXPECT_EQ(kTime0, GetLastWriteTime(target));
    EXPECT_TRUE(ListFolder(tempDir).empty());
}

TEST_F(ExtractTest, OlderVersionsGoThroughDeletedOnes) {
    StoreVersion("one " + Bytes(5000, 1), kTime0);
    StoreVersion("two " + Bytes(5000, 2), kTime0 + kSecond);
    StoreVersion("three " + Bytes(5000, 3), kTime0 + 2 * kSecond);
    // With "two" deleted, "three" moves from index 2 to index 1. The patch of "one" still builds
    // on "two", so its segment is read although it can't be asked for.
    ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), 1));
    std::string content;
    ASSERT_EQ(0, ExtractInto(0, &content));
    EXPECT_EQ("one " + Bytes(5000, 1), content);
    ASSERT_EQ(0, ExtractInto(1, &content));
    EXPECT_EQ("three " + Bytes(5000, 3), content);
    EXPECT_EQ(ERR_HANDLE_EOF, ExtractInto(2, &content));
    EXPECT_FALSE(FileExists(target));
    EXPECT_TRUE(ListFolder(tempDir).empty());
}

TEST_F(ExtractTest, AnExistingTargetIsLeftAlone) {
    StoreVersion("stored", kTime0);
    WriteWholeFile(target, "mine");
    // Called directly because ExtractInto would delete the file that has to survive.
    EXPECT_EQ(ERR_FILE_EXISTS, archives.ExtractVersion(name.c_str(), 0, target.c_str()));
    EXPECT_EQ("mine", ReadWholeFile(target));
}

TEST_F(ExtractTest, IndexesOutsideTheKeptVersionsFail) {
    StoreVersion("stored", kTime0);
    std::string content;
    EXPECT_EQ(ERR_HANDLE_EOF, ExtractInto(1, &content));
    // A negative index gets the same answer as one past the newest.
    EXPECT_EQ(ERR_HANDLE_EOF, ExtractInto(-1, &content));
    EXPECT_FALSE(FileExists(target));
    EXPECT_EQ(ERR_FILE_NOT_FOUND, archives.ExtractVersion("none.kwd", 0, target.c_str()));
}

TEST_F(ExtractTest, FaultsWhileRebuildingLeaveNoFiles) {
    StoreVersion(Bytes(9000, 7), kTime0);
    StoreVersion(Bytes(9000, 8), kTime0 + kSecond);
    StoreVersion(Bytes(9000, 9), kTime0 + 2 * kSecond);
    for (PlatFaultOp op : {PLAT_FAULT_WRITE, PLAT_FAULT_OPEN, PLAT_FAULT_MOVE}) {
        // Moves the fault one operation further each round until an extraction finishes without
        // meeting it. By then every write, open or move of the rebuild has failed once.
        for (int nth = 1;; ++nth) {
            // Ends the test if the fault never stops firing.
            ASSERT_LT(nth, 1000);
            // The last round of the previous kind of fault succeeded and left its target behind.
            PlatDeleteFile(target.c_str());
            PlatArmFault(op, nth, ERR_DISK_FULL);
            ErrCode err = archives.ExtractVersion(name.c_str(), 0, target.c_str());
            bool fired = !FaultStillArmed(op, dir / "scratch", nth);
            // The fault was not reached, so this extraction was undisturbed and has to give the
            // full content.
            if (!fired) {
                ASSERT_EQ(0, err);
                EXPECT_EQ(Bytes(9000, 7), ReadWholeFile(target));
                break;
            }
            EXPECT_EQ(ERR_DISK_FULL, err) << op << " " << nth;
            EXPECT_FALSE(FileExists(target)) << op << " " << nth;
            EXPECT_TRUE(ListFolder(tempDir).empty()) << op << " " << nth;
        }
    }
}

// Intermediate versions are never put in place of a file (each such step
// waits for the disk); only the finished version is moved to the target.
TEST_F(ExtractTest, OnlyTheWantedVersionIsMovedIntoPlace) {
    for (uint32_t v = 0; v < 4; ++v) StoreVersion(Bytes(20000, v) + Bytes(5000, 9), kTime0 + v * kSecond);
    // Version 0 is rebuilt through versions 2 and 1. If these were moved into place as well, the
    // armed fault would be used up and the extraction would fail.
    PlatArmFault(PLAT_FAULT_MOVE, 2, ERR_ACCESS_DENIED);
    std::string content;
    ASSERT_EQ(0, ExtractInto(0, &content));
    EXPECT_TRUE(FaultStillArmed(PLAT_FAULT_MOVE, dir / "scratch", 2));
    EXPECT_EQ(Bytes(20000, 0) + Bytes(5000, 9), content);
    EXPECT_EQ(kTime0, GetLastWriteTime(target));
    EXPECT_TRUE(ListFolder(tempDir).empty());
}

// A small archive whose older patches each copy the whole of the next newer
// version many times: 1000 bytes, then 100 KB, then 10 MB, then beyond 2 GiB.
TEST_F(ExtractTest, AVersionLongerThanAnyStoredOneIsDamageAndLeavesNothing) {
    // A patch that copies the first `length` bytes of its base `times` times, so a few bytes of
    // patch stand for a long result.
    auto repeat = [](uint32_t length, int times) {
        std::string patch;
        for (int i = 0; i < times; ++i) patch += PatchCopy(0, length);
        return patch + PatchEnd();
    };
    name = "Bomb.kwd";
    // From the newest back: 1000 bytes, 100 times that is 100000, 100 times that is 10000000, and
    // 215 times that is 2150000000, just above 2^31 = 2147483648.
    WriteWholeFile(Arc(name), BuildArchiveBytes("C:\\Plan.txt", {{0, "Plan.txt", repeat(10000000, 215), kTime0, 0},
                                                                 {0, "Plan.txt", repeat(100000, 100), kTime0, 0},
                                                                 {0, "Plan.txt", repeat(1000, 100), kTime0, 0},
                                                                 {SEGMENT_NEWEST, "Plan.txt", Bytes(1000, 5),
                                                                  kTime0, 0}}));
    std::string content;
    // The version before the limit still comes out, so the failure at index 0 is due to its length
    // and not to the way the chain is built.
    ASSERT_EQ(0, ExtractInto(1, &content));
    EXPECT_EQ(10000000u, content.size());
    EXPECT_EQ(ERR_HANDLE_EOF, ExtractInto(0, &content));
    EXPECT_FALSE(FileExists(target));
    EXPECT_TRUE(ListFolder(tempDir).empty());
}

// Random edits, stores and deletions; every kept version comes back bit for bit.
TEST_F(ExtractTest, EveryKeptVersionIsRebuiltExactly) {
    // A fixed seed gives the same edits on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    struct Kept {
        std::string content;
        FileTime time;
    };
    // A model of the archive: position i holds what extraction of index i must give.
    std::vector<Kept> kept;
    std::string content = Bytes(30000, 100);
    FileTime time = kTime0;
    for (int round = 0; round < 24; ++round) {
        // An empty document would make the remainder a division by zero. Otherwise the position
        // lies inside the content.
        size_t at = content.empty() ? 0 : random() % content.size();
        switch (random() % 6) {
        case 0: content.insert(at, Bytes(random() % 5000, round)); break;
        case 1: content.erase(at, random() % 4000); break;
        case 2: content.replace(at, random() % 3000, Bytes(random() % 3000, round + 50)); break;
        case 3: break;  // saved without a change
        case 4: content = Bytes(random() % 80000, round + 200); break;
        default: content = content.substr(0, at); break;
        }
        time += 61 * kSecond;
        WriteDoc(doc, content, time);
        if (name.empty()) {
            name = CreateArchiveOf(doc);
        } else {
            ErrCode stored = Store(doc, name);
            // The last element is the version stored last, because deletions below never pick it.
            // Apart from the case without a change, an edit of zero bytes can also leave the
            // content equal.
            bool same = content == kept.back().content;
            ASSERT_EQ(same ? JOB_UNCHANGED : 0, stored) << "round " << round;
            // An unchanged store adds no version, so the model stays as it is.
            if (same) continue;
        }
        kept.push_back({content, time});
        if (kept.size() > 2 && random() % 3 == 0) {
            // One less than the size keeps the newest out of the choice: with 3 kept versions the
            // victim is 0 or 1.
            size_t victim = random() % (kept.size() - 1);
            ASSERT_EQ(0, archives.MarkVersionDeleted(name.c_str(), static_cast<int16_t>(victim)));
            kept.erase(kept.begin() + static_cast<long>(victim));
        }
        for (size_t i = 0; i < kept.size(); ++i) {
            std::string rebuilt;
            ASSERT_EQ(0, ExtractInto(static_cast<int16_t>(i), &rebuilt)) << "round " << round << " version " << i;
            // Compared as a truth value so that a failure does not print tens of thousands of
            // bytes.
            EXPECT_TRUE(rebuilt == kept[i].content) << "round " << round << " version " << i;
            EXPECT_EQ(kept[i].time, GetLastWriteTime(target));
        }
    }
    EXPECT_TRUE(ListFolder(tempDir).empty());
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

}  // namespace
}  // namespace archivetest
