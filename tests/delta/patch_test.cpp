/*
 * Runs ApplyPatch over hand-built patches and real files, and ObtainPatchBuffer over a fake
 * allocator. The fixture writes a 36-byte base for each test; Apply then puts the patch behind 100
 * filler bytes, makes the call and hands back its status and the moved position. The tests compare
 * status, result bytes and position, and several then open the files exclusively to see that no
 * handle was left behind.
 */
#include "delta/patch.h"

#include <vector>

#include "deltafiles.h"
#include "support/fsfixture.h"

namespace {
const std::string kBase = "0123456789abcdefghijklmnopqrstuvwxyz";
const uint32_t kPatchStart = 100;

class ApplyPatchTest : public FsTest {
protected:
    void SetUp() override { WriteWholeFile(basePath, kBase); }

    // Places `patch` at offset 100 of the patch file, behind bytes that are no patch;
    // a write fault given is armed for the call only.
    ErrCode Apply(const std::string& patch, uint32_t* position, int failingWrite = 0) {
        WriteWholeFile(patchPath, std::string(kPatchStart, '\x55') + patch);
        // Armed only after the patch file is in place, so the count begins with the writes of
        // ApplyPatch.
        if (failingWrite) PlatArmFault(PLAT_FAULT_WRITE, failingWrite, ERR_ACCESS_DENIED);
        *position = kPatchStart;
        return ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), position);
    }

    // An exclusive open fails while another handle to the file is open, so success shows that
    // ApplyPatch closed it, on failure paths too. A result that was never created is passed over.
    void ExpectAllClosed() {
        for (const std::string* file : {&basePath, &patchPath, &resultPath}) {
            if (!FileExists(*file)) continue;
            HeldFile held(*file, PLAT_SHARE_EXCLUSIVE);
            EXPECT_EQ(0, held.Result()) << *file;
        }
    }

    const std::string basePath = dir / "newer.bin";
    const std::string patchPath = dir / "archive.kwd";
    const std::string resultPath = dir / "older.bin";
};

TEST_F(ApplyPatchTest, OperationsBuildTheResult) {
    // The length has to be given: built from the literal alone, the string would end at its first
    // zero byte and be empty.
    const std::string unknownKind("\x00\x00\x00\x12", 4);
    struct Case {
        const char* what;
        std::string patch;
        ErrCode status;
        std::string result;
        // Counted from the patch's start. A literal takes 8 bytes plus its data, a copy 12 and the
        // end 4, so a copy that fails behind LiteralOp("ab") gives 10 + 12 = 22.
        uint32_t bytesRead;
    } cases[] = {
        {"end only", EndOp(), 0, "", 4},
        {"three-byte literal", std::string("\x00\x00\x22\x63\x03\x00\x00\x00" "abc" "\x00\x00\x0D\x6E", 15), 0, "abc", 15},
        {"copy of bytes 10 to 14", CopyOp(10, 5) + EndOp(), 0, "abcde", 16},
        {"copies out of order and overlapping", CopyOp(20, 4) + CopyOp(18, 4) + CopyOp(0, 0) + EndOp(), 0, "klmnijkl", 40},
        {"unknown kind skipped", LiteralOp("ab") + unknownKind + LiteralOp("cd") + EndOp(), 0, "abcd", 28},
        {"bytes after the end are not read", LiteralOp("ab") + EndOp() + LiteralOp("zz"), 0, "ab", 14},
        {"copy past the base's end", LiteralOp("ab") + CopyOp(30, 7) + EndOp(), STATUS_END_OF_FILE, "ab", 22},
        {"copy beyond 2 GiB", CopyOp(0x80000000u, 1) + EndOp(), STATUS_END_OF_FILE, "", 12},
        {"patch ends before its end", LiteralOp("ab") + CopyOp(0, 1), STATUS_END_OF_FILE, "ab0", 22},
        {"patch cut inside a tag", LiteralOp("ab") + std::string(2, '\0'), STATUS_END_OF_FILE, "ab", 12},
        {"literal longer than the patch", Le32(PATCH_LITERAL << 16) + Le32(100) + "xyz", STATUS_END_OF_FILE, "", 11},
    };
    for (const Case& c : cases) {
        // ApplyPatch does not shorten a result that exists, so a longer one from the case before
        // would leave its tail behind the new bytes.
        PlatDeleteFile(resultPath.c_str());
        uint32_t position = 0;
        EXPECT_EQ(c.status, Apply(c.patch, &position)) << c.what;
        // Output of the operations before the failing one is kept, but nothing of the failing one:
        // 7 bytes from offset 30 would end at 37 in a base of 36, so only "ab" is left.
        EXPECT_EQ(c.result, ReadWholeFile(resultPath)) << c.what;
        EXPECT_EQ(kPatchStart + c.bytesRead, position) << c.what;
        ExpectAllClosed();
    }
}

TEST_F(ApplyPatchTest, WithoutPositionThePatchStartsAtZero) {
    WriteWholeFile(patchPath, LiteralOp("xy") + CopyOp(3, 2) + EndOp());
    EXPECT_EQ(0, ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), nullptr));
    EXPECT_EQ("xy34", ReadWholeFile(resultPath));
}

TEST_F(ApplyPatchTest, ExistingResultIsWrittenFromTheStartAndNotShortened) {
    WriteWholeFile(resultPath, "zzzzzz");
    uint32_t position;
    EXPECT_EQ(0, Apply(LiteralOp("ab") + EndOp(), &position));
    EXPECT_EQ("abzzzz", ReadWholeFile(resultPath));
}

TEST_F(ApplyPatchTest, OpenFailuresAreReportedAndClosedBehind) {
    uint32_t position = 42;
    EXPECT_EQ(ERR_FILE_NOT_FOUND, ApplyPatch(basePath.c_str(), resultPath.c_str(), (dir / "none").c_str(), &position));
    EXPECT_EQ(42u, position);

    WriteWholeFile(patchPath, std::string(kPatchStart, '\x55') + EndOp());
    position = kPatchStart;
    EXPECT_EQ(ERR_FILE_NOT_FOUND, ApplyPatch((dir / "none").c_str(), resultPath.c_str(), patchPath.c_str(), &position));
    EXPECT_EQ(kPatchStart, position);
    EXPECT_FALSE(FileExists(resultPath));

    WriteWholeFile(resultPath, "");
    HeldFile holder(resultPath, PLAT_SHARE_READ_WRITE);
    ASSERT_EQ(0, holder.Result());
    // The holder shares both reading and writing, so the violation comes from ApplyPatch not
    // sharing the result in its own open.
    EXPECT_EQ(ERR_SHARING_VIOLATION, ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), &position));
    HeldFile patchHeld(patchPath, PLAT_SHARE_EXCLUSIVE);
    EXPECT_EQ(0, patchHeld.Result());
}

TEST_F(ApplyPatchTest, AFailingWriteEndsTheCallWithItsStatus) {
    const std::string patches[] = {
        LiteralOp("ab") + EndOp(),
        CopyOp(0, 10) + LiteralOp(PatternBytes(100000, 3)) + EndOp(),
        LiteralOp(PatternBytes(2000000, 4)) + EndOp(),
    };
    for (const std::string& patch : patches) {
        PlatDeleteFile(resultPath.c_str());
        uint32_t position;
        // The results run from 2 to 2,000,000 bytes, so the first write can fall at the end of the
        // patch or in the midst of it; its status has to come back either way.
        EXPECT_EQ(ERR_ACCESS_DENIED, Apply(patch, &position, 1)) << DescribePatch(patch);
        ExpectAllClosed();
    }
}

// Short operations are gathered into large writes; long ones cross every buffer boundary intact.
TEST_F(ApplyPatchTest, ResultsAreGatheredAndExact) {
    const std::string base = PatternBytes(1500000, 11);
    WriteWholeFile(basePath, base);
    // The copy of 262146 bytes from 262143 starts one byte before 256 KiB and ends at 524289, one
    // byte past 512 KiB, so it straddles both boundaries.
    struct Case {
        const char* what;
        int writes;  // the most writes the result may take
        std::vector<std::pair<uint32_t, uint32_t>> ops;  // copy (offset, length); offset ~0u: literal of length
    } cases[] = {
        {"many short copies and literals", 1, {}},
        {"long copies forwards, backwards and past buffer ends", 40,
         {{0, 1500000}, {1499990, 10}, {700000, 300000}, {100, 900000}, {1200000, 300000}, {5, 1}, {262143, 262146}}},
        {"long literals between copies", 40, {{~0u, 1000000}, {10, 20}, {~0u, 262144}, {~0u, 1}, {400000, 800000}}},
    };
    // Makes 1500 copies of 5 bytes and 1500 literals of 3, 12000 bytes in all, which must reach
    // the file in a single write.
    for (int i = 0; i < 3000; ++i) cases[0].ops.push_back(i % 2 ? std::make_pair(~0u, 3u) : std::make_pair(uint32_t(i * 17), 5u));
    for (const Case& c : cases) {
        std::string patch, expected;
        for (size_t i = 0; i < c.ops.size(); ++i) {
            if (c.ops[i].first == ~0u) {
                // The seed changes with the operation's index, so that literals put in the wrong
                // order would show in the comparison.
                std::string data = PatternBytes(c.ops[i].second, static_cast<unsigned>(i) + 20);
                patch += LiteralOp(data);
                expected += data;
            } else {
                patch += CopyOp(c.ops[i].first, c.ops[i].second);
                expected += base.substr(c.ops[i].first, c.ops[i].second);
            }
        }
        patch += EndOp();
        PlatDeleteFile(resultPath.c_str());
        uint32_t position;
        // The fault sits one past the allowance: with writes = 1 the second write fails, and a
        // result that needs it returns an error instead of 0.
        ASSERT_EQ(0, Apply(patch, &position, c.writes + 1)) << c.what;
        // A passing case never reaches the armed write, so the fault is still pending and could
        // strike a later one.
        PlatDisarmFault();
        EXPECT_TRUE(SameBytes(expected, ReadWholeFile(resultPath))) << c.what;
        EXPECT_EQ(kPatchStart + patch.size(), position) << c.what;
        ExpectAllClosed();
    }
}

// No version is longer than 2^31-1 bytes: a patch that describes a longer
// result is damaged, and nothing of it is written.
TEST_F(ApplyPatchTest, ResultsBeyondTheLongestVersionAreRefusedUnwritten) {
    std::string hundredCopies;
    for (int i = 0; i < 100; ++i) hundredCopies += CopyOp(0, 30000000);
    // Sums that only wide arithmetic gets right: 0x40000000 twice is 0x80000000, one too many, and
    // 2 + 0xFFFFFFFF would wrap to 1 in 32 bits. The hundred copies come to 3,000,000,000 bytes,
    // though each is short enough by itself.
    const std::string cases[] = {
        CopyOp(0, 0x80000000u) + EndOp(),
        CopyOp(0, 0x40000000u) + CopyOp(0, 0x40000000u) + EndOp(),
        LiteralOp("ab") + Le32(PATCH_LITERAL << 16) + Le32(0xFFFFFFFFu) + "cd",
        hundredCopies + EndOp(),
        CopyOp(0, 0x7FFFFFFFu) + LiteralOp("x") + CopyOp(7, 0) + EndOp(),
    };
    for (const std::string& patch : cases) {
        PlatDeleteFile(resultPath.c_str());
        uint32_t position;
        EXPECT_EQ(STATUS_END_OF_FILE, Apply(patch, &position)) << DescribePatch(patch);
        // Even a valid leading literal must not create the file, so the whole length has to be
        // judged before output begins.
        EXPECT_FALSE(FileExists(resultPath)) << DescribePatch(patch);
        ExpectAllClosed();
    }
    // Exactly the longest is not refused for its length: here the base is too short for it.
    PlatDeleteFile(resultPath.c_str());
    uint32_t position;
    // 2 + 0x7FFFFFFD is 0x7FFFFFFF, exactly the limit. The call therefore gets as far as writing
    // "ab" and fails at the copy, after 10 + 12 bytes of patch.
    EXPECT_EQ(STATUS_END_OF_FILE, Apply(LiteralOp("ab") + CopyOp(0, 0x7FFFFFFDu) + EndOp(), &position));
    EXPECT_EQ("ab", ReadWholeFile(resultPath));
    EXPECT_EQ(kPatchStart + 22, position);
}

// An allocator that refuses the first `refusals` requests and records every size asked for.
std::vector<uint32_t> g_asked;
int g_refusals = 0;
void* RefusingAllocator(uint32_t size) {
    static char block[PATCH_BUFFER_MAX];
    g_asked.push_back(size);
    // The count is tested before it drops: with 2 refusals, the calls see 2, 1 and 0, and the
    // third gets the block. It goes on below zero, so it must be set anew for each round.
    return g_refusals-- > 0 ? nullptr : block;
}

TEST(PatchBuffer, SizeIsHalvedWhileAllocationFails) {
    std::vector<uint32_t> sizes;
    for (uint32_t size = PATCH_BUFFER_MAX; size >= PATCH_BUFFER_MIN; size /= 2) sizes.push_back(size);
    // Holds only if halving the maximum lands exactly on the minimum; the expected sizes below
    // rest on that.
    ASSERT_EQ(PATCH_BUFFER_MIN, sizes.back());
    const int all = static_cast<int>(sizes.size());
    for (int refusals : {0, 2, all - 1, all}) {
        g_asked.clear();
        g_refusals = refusals;
        uint32_t size = 0;
        void* block = ObtainPatchBuffer(RefusingAllocator, &size);
        // A success after n refusals takes n + 1 requests. When all sizes are refused there is no
        // further request, and the block is null.
        std::vector<uint32_t> asked(sizes.begin(), sizes.begin() + (refusals < all ? refusals + 1 : all));
        EXPECT_EQ(asked, g_asked) << refusals;
        EXPECT_EQ(refusals < all, block != nullptr) << refusals;
        if (block) {
            EXPECT_EQ(sizes[static_cast<size_t>(refusals)], size) << refusals;
        }
    }
}
}
