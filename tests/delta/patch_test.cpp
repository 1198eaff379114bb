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
        if (failingWrite) PlatArmFault(PLAT_FAULT_WRITE, failingWrite, ERR_ACCESS_DENIED);
        *position = kPatchStart;
        return ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), position);
    }

    void ExpectAllClosed() {
        for (const std::string* file : {&basePath, &patchPath, &resultPath}) {
            HeldFile held(*file, PLAT_SHARE_EXCLUSIVE);
            EXPECT_EQ(0, held.Result()) << *file;
        }
    }

    const std::string basePath = dir / "newer.bin";
    const std::string patchPath = dir / "archive.kwd";
    const std::string resultPath = dir / "older.bin";
};

TEST_F(ApplyPatchTest, OperationsBuildTheResult) {
    const std::string unknownKind("\x00\x00\x00\x12", 4);
    struct Case {
        const char* what;
        std::string patch;
        ErrCode status;
        std::string result;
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
        PlatDeleteFile(resultPath.c_str());
        uint32_t position = 0;
        EXPECT_EQ(c.status, Apply(c.patch, &position)) << c.what;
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
    EXPECT_EQ(ERR_SHARING_VIOLATION, ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), &position));
    HeldFile patchHeld(patchPath, PLAT_SHARE_EXCLUSIVE);
    EXPECT_EQ(0, patchHeld.Result());
}

// The n-th write of the call fails: what reached the result shows the chunks written before it.
struct ChunkCase {
    const char* what;
    std::string patch;
    int writes;           // writes a complete run makes
    size_t beforeLast;    // result size when the last write fails
};

TEST_F(ApplyPatchTest, FirstCopyOrLiteralFixesTheBufferSize) {
    const std::string longData = PatternBytes(100000, 3);
    const ChunkCase cases[] = {
        // 100 bytes, then 195 chunks of 512 and one of 160.
        {"short first literal", LiteralOp(std::string(100, 'a')) + LiteralOp(longData) + EndOp(), 197, 100 + 195 * 512},
        {"short first copy", CopyOp(0, 10) + LiteralOp(longData) + EndOp(), 197, 10 + 195 * 512},
        {"empty first literal", LiteralOp("") + LiteralOp(longData.substr(0, 1000)) + EndOp(), 2, 512},
        {"long first literal", LiteralOp(longData.substr(0, 40000)) + EndOp(), 2, 32768},
        {"middling first literal", LiteralOp(longData.substr(0, 5000)) + LiteralOp(longData) + EndOp(), 21, 5000 + 19 * 5000},
    };
    for (const ChunkCase& c : cases) {
        PlatDeleteFile(resultPath.c_str());
        uint32_t position;
        EXPECT_EQ(ERR_ACCESS_DENIED, Apply(c.patch, &position, c.writes)) << c.what;
        EXPECT_EQ(c.beforeLast, ReadWholeFile(resultPath).size()) << c.what;
        ExpectAllClosed();

        PlatDeleteFile(resultPath.c_str());
        EXPECT_EQ(0, Apply(c.patch, &position, c.writes + 1)) << c.what;
        PlatDisarmFault();
        EXPECT_EQ(kPatchStart + c.patch.size(), position) << c.what;
    }
}

// An allocator that refuses the first `refusals` requests and records every size asked for.
std::vector<uint32_t> g_asked;
int g_refusals = 0;
char g_block[PATCH_BUFFER_MAX];
void* RefusingAllocator(uint32_t size) {
    g_asked.push_back(size);
    return g_refusals-- > 0 ? nullptr : g_block;
}

TEST(PatchBuffer, SizeIsClampedAndHalvedWhileAllocationFails) {
    struct Case {
        uint32_t length;
        int refusals;
        std::vector<uint32_t> asked;
        uint32_t size;  // 0: no buffer
    } cases[] = {
        {0, 0, {512}, 512},
        {100, 0, {512}, 512},
        {5000, 0, {5000}, 5000},
        {100000, 0, {32768}, 32768},
        {100000, 2, {32768, 16384, 8192}, 8192},
        {100000, 6, {32768, 16384, 8192, 4096, 2048, 1024, 512}, 512},
        {100000, 7, {32768, 16384, 8192, 4096, 2048, 1024, 512}, 0},
        {700, 1, {700}, 0},
        {1500, 1, {1500, 750}, 750},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        g_refusals = c.refusals;
        uint32_t size = 0;
        void* block = ObtainPatchBuffer(c.length, RefusingAllocator, &size);
        EXPECT_EQ(c.asked, g_asked) << c.length << "/" << c.refusals;
        EXPECT_EQ(c.size != 0, block != nullptr) << c.length << "/" << c.refusals;
        EXPECT_EQ(c.size, size) << c.length << "/" << c.refusals;
    }
}
}
