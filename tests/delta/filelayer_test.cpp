/*
 * Runs the file layer against real files in the fixture's folder and checks its error codes, byte
 * counts and file positions. A test usually makes a file with known bytes, works on it through the
 * layer, then closes it before reading it back whole, because the layer's open shuts out a second
 * one. Platform failures come from arming a fault for the n-th coming open or write, or from a
 * file size limit. The layer answers in its own statuses, while the single copy step answers in
 * platform codes.
 */
#include <cstring>
#include <string>
#include <vector>

#include "delta/filelayer.h"
#include "support/fsfixture.h"

namespace {
// Files opened through the layer, closed at the end of the test.
class FileLayerTest : public FsTest {
protected:
    KWFile Open(const std::string& path, int8_t permission = PERM_READ_WRITE) {
        KWFile f = PLAT_NO_FILE;
        EXPECT_EQ(0, FileOpen(path.c_str(), permission, &f)) << path;
        open.push_back(f);
        return f;
    }
    KWFile Make(const std::string& name, const std::string& content) {
        WriteWholeFile(dir / name, content);
        return Open(dir / name);
    }
    // Tests call this before reading a file back, as the layer's handles are exclusive. Emptying
    // the list keeps teardown from closing the same handles twice.
    void CloseAll() {
        for (KWFile f : open) EXPECT_EQ(0, FileClose(f));
        open.clear();
    }
    void TearDown() override {
        CloseAll();
        FsTest::TearDown();
    }
    int32_t Position(KWFile f) {
        int32_t pos = -1;
        EXPECT_EQ(0, FileGetPosition(f, &pos));
        return pos;
    }
    int32_t Size(KWFile f) {
        int32_t size = -1;
        EXPECT_EQ(0, FileGetSize(f, &size));
        return size;
    }
    std::vector<KWFile> open;
};

// Whether a file is free: the layer's exclusive open succeeds.
bool NotHeld(const std::string& path) {
    KWFile f;
    // A missing file also counts as not free here, because every failure of the open gives false.
    if (FileOpen(path.c_str(), PERM_READ, &f) != 0) return false;
    return FileClose(f) == 0;
}
}

// Each status, and the values that pass through: its platform error, and what
// that platform error becomes on its way back into the layer.
TEST(FileLayerStatus, ConvertsEachStatusAndBack) {
    // The way back starts from the system code and not from the status, so the two ends may
    // differ: STATUS_DUPLICATE_NAME goes out as ERR_FILE_EXISTS, and that code comes back
    // unchanged.
    struct Case { ErrCode status; ErrCode system; ErrCode back; };
    const Case cases[] = {
        {STATUS_DISK_FULL, ERR_DISK_FULL, STATUS_DISK_FULL},
        {STATUS_UNSUPPORTED, ERR_NOT_SUPPORTED, STATUS_UNSUPPORTED},
        // FileCreate alone tells an existing file; a read tells its own end.
        {STATUS_DUPLICATE_NAME, ERR_FILE_EXISTS, ERR_FILE_EXISTS},
        {STATUS_END_OF_FILE, ERR_HANDLE_EOF, ERR_HANDLE_EOF},
        {STATUS_OUT_OF_MEMORY, STATUS_OUT_OF_MEMORY, STATUS_OUT_OF_MEMORY},
        {STATUS_OK, 0, STATUS_OK},
        {KW_FAILED, KW_FAILED, KW_FAILED},
        {ERR_ACCESS_DENIED, ERR_ACCESS_DENIED, ERR_ACCESS_DENIED},
        {ERR_SHARING_VIOLATION, ERR_SHARING_VIOLATION, ERR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(c.system, StatusToSystemError(c.status));
        EXPECT_EQ(c.back, SystemErrorToStatus(c.system));
    }
}

// Whatever the platform answers comes out of the layer as it went in.
TEST(FileLayerStatus, EveryPlatformErrorSurvivesTheLayer) {
    const ErrCode errors[] = {
        0, ERR_FILE_NOT_FOUND, ERR_PATH_NOT_FOUND, ERR_TOO_MANY_OPEN_FILES, ERR_ACCESS_DENIED, ERR_INVALID_HANDLE,
        ERR_NOT_ENOUGH_MEMORY, ERR_INVALID_DATA, ERR_NOT_SAME_DEVICE, ERR_WRITE_PROTECT, ERR_NOT_READY,
        ERR_GEN_FAILURE, ERR_SHARING_VIOLATION, ERR_LOCK_VIOLATION, ERR_HANDLE_EOF, ERR_NOT_SUPPORTED, ERR_FILE_EXISTS,
        ERR_INVALID_PARAMETER, ERR_DISK_FULL, ERR_CALL_NOT_IMPLEMENTED, ERR_INVALID_NAME, ERR_DIR_NOT_EMPTY,
        ERR_ALREADY_EXISTS, ERR_FILENAME_EXCED_RANGE, ERR_IO_DEVICE,
    };
    for (ErrCode e : errors) EXPECT_EQ(e, StatusToSystemError(SystemErrorToStatus(e))) << e;
}

TEST_F(FileLayerTest, OpenWithUnknownPermissionTouchesNothing) {
    const std::string path = dir / "doc.bin";
    WriteWholeFile(path, "content");
    for (int8_t permission : {int8_t(0), int8_t(4), int8_t(-1), int8_t(127)}) {
        SCOPED_TRACE(permission);
        KWFile f = 12345;
        EXPECT_EQ(STATUS_UNSUPPORTED, FileOpen(path.c_str(), permission, &f));
        EXPECT_EQ(12345, f);
        EXPECT_TRUE(NotHeld(path));
    }
    // Not even a missing file is looked at.
    KWFile f = 12345;
    // STATUS_UNSUPPORTED instead of ERR_FILE_NOT_FOUND shows that the permission is checked before
    // the path is used.
    EXPECT_EQ(STATUS_UNSUPPORTED, FileOpen((dir / "gone").c_str(), 0, &f));
    EXPECT_EQ("content", ReadWholeFile(path));
}

TEST_F(FileLayerTest, OpenIsExclusiveAtZeroAndKeepsContent) {
    const std::string path = dir / "doc.bin";
    WriteWholeFile(path, "content");
    for (int8_t permission : {PERM_READ, PERM_WRITE, PERM_READ_WRITE}) {
        SCOPED_TRACE(permission);
        KWFile f = Open(path, permission);
        EXPECT_EQ(0, Position(f));
        KWFile second = 12345;
        EXPECT_EQ(ERR_SHARING_VIOLATION, FileOpen(path.c_str(), PERM_READ, &second));
        EXPECT_EQ(12345, second);
        // Needed inside the loop: the next permission opens the same path, and the content check
        // needs the file free. That check also proves that opening for writing does not truncate.
        CloseAll();
        EXPECT_EQ("content", ReadWholeFile(path));
    }
}

TEST_F(FileLayerTest, OpenAndCreateFailures) {
    const std::string existing = dir / "doc.bin";
    WriteWholeFile(existing, "content");
    const std::string inMissingFolder = dir / "gone" + PLAT_PATH_SEPARATOR + "x.bin";
    KWFile f = 12345;
    EXPECT_EQ(ERR_FILE_NOT_FOUND, FileOpen((dir / "gone.bin").c_str(), PERM_READ, &f));
    EXPECT_EQ(ERR_PATH_NOT_FOUND, FileOpen(inMissingFolder.c_str(), PERM_READ, &f));
    EXPECT_EQ(12345, f);
    EXPECT_EQ(STATUS_DUPLICATE_NAME, FileCreate(existing.c_str()));
    EXPECT_EQ("content", ReadWholeFile(existing));
    EXPECT_EQ(ERR_PATH_NOT_FOUND, FileCreate(inMissingFolder.c_str()));
    // The fault hits the first open after this call. FileCreate must turn the platform's
    // ERR_DISK_FULL into the layer's status and leave no file behind.
    PlatArmFault(PLAT_FAULT_OPEN, 1, ERR_DISK_FULL);
    EXPECT_EQ(STATUS_DISK_FULL, FileCreate((dir / "full.bin").c_str()));
    EXPECT_FALSE(FileExists(dir / "full.bin"));
}

TEST_F(FileLayerTest, CreateLeavesAnEmptyClosedFile) {
    const std::string path = dir / "new.bin";
    ASSERT_EQ(0, FileCreate(path.c_str()));
    EXPECT_TRUE(NotHeld(path));
    EXPECT_EQ("", ReadWholeFile(path));
}

TEST_F(FileLayerTest, ReadShortAnswersEndOfFileWithTheBytesRead) {
    const std::string content = PatternBytes(1124);
    KWFile f = Make("doc.bin", content);
    // The file has 1124 bytes, so asking for 1024 at 1024 gets 100 and end of file. A start beyond
    // the end gets none and the same status, whereas asking for nothing within the file succeeds.
    struct Case { int32_t at; uint32_t asked; ErrCode expected; uint32_t got; };
    const Case cases[] = {
        {0, 1024, 0, 1024}, {1024, 1024, STATUS_END_OF_FILE, 100}, {1124, 1024, STATUS_END_OF_FILE, 0},
        {5000, 16, STATUS_END_OF_FILE, 0}, {10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_EQ(0, FileSetPosition(f, FROM_START, c.at));
        // One byte more than asked, so that there is a '#' to check behind the last byte read,
        // even after a full read.
        std::vector<char> buffer(c.asked + 1, '#');
        uint32_t count = c.asked;
        EXPECT_EQ(c.expected, FileRead(f, &count, buffer.data()));
        EXPECT_EQ(c.got, count);
        if (c.got) {
            EXPECT_EQ(0, memcmp(buffer.data(), content.data() + c.at, c.got));
        }
        EXPECT_EQ('#', buffer[c.got]);
        EXPECT_EQ(c.at + static_cast<int32_t>(c.got), Position(f));
    }
}

TEST_F(FileLayerTest, WriteExtendsAndFailedWritesAreDiskFull) {
    const std::string path = dir / "doc.bin";
    KWFile f = Make("doc.bin", "0123456789");
    // Five bytes at 8 overwrite the last two and add three, giving position 13. The later write at
    // 20 leaves a gap from 13 to 19, which has to read as seven zero bytes in the final check.
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 8));
    uint32_t count = 5;
    EXPECT_EQ(0, FileWrite(f, &count, "ABCDE"));
    EXPECT_EQ(5u, count);
    EXPECT_EQ(13, Position(f));
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 20));
    EXPECT_EQ(0, WriteBytes(f, "Z", 1));
    EXPECT_EQ(21, Size(f));

    struct Case { ErrCode platform; ErrCode expected; };
    const Case failures[] = {{ERR_DISK_FULL, STATUS_DISK_FULL}, {ERR_ACCESS_DENIED, ERR_ACCESS_DENIED}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.platform);
        // Armed for the next write, and again below for the tag write, which has to give the same
        // answer. A failed write reports zero bytes written and leaves the size at 21.
        PlatArmFault(PLAT_FAULT_WRITE, 1, c.platform);
        count = 3;
        EXPECT_EQ(c.expected, FileWrite(f, &count, "xyz"));
        EXPECT_EQ(0u, count);
        EXPECT_EQ(21, Size(f));
        PlatArmFault(PLAT_FAULT_WRITE, 1, c.platform);
        EXPECT_EQ(c.expected, WriteTag(f, 0x6311, 0));
    }
    CloseAll();
    EXPECT_EQ(std::string("01234567ABCDE\0\0\0\0\0\0\0Z", 21), ReadWholeFile(path));
}

TEST_F(FileLayerTest, ShortWritesAreDiskFull) {
    KWFile target = Make("target.bin", "");
    KWFile source = Make("source.bin", PatternBytes(5000));
    // Set after both files exist, since the 5000-byte source is itself larger than the limit.
    FileSizeLimit limit(1000);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit here";
    const std::string data = PatternBytes(1500);
    uint32_t count = 1500;
    EXPECT_EQ(STATUS_DISK_FULL, FileWrite(target, &count, data.data()));
    // The platform takes 1000 of the 1500 bytes; the layer makes a full disk of that and still
    // tells how many arrived. The tag that follows starts at the limit and finds no room.
    EXPECT_EQ(1000u, count);
    EXPECT_EQ(1000, Size(target));
    EXPECT_EQ(STATUS_DISK_FULL, WriteTag(target, 0x6311, 0));
    ASSERT_EQ(0, FileSetSize(target, 0));
    EXPECT_EQ(STATUS_DISK_FULL, CopyRange(source, 0, target, 0, 0));
    EXPECT_EQ(1000, Size(target));
    // CopyChunk works from the current positions, so the source is rewound and the target emptied,
    // which also puts its position at 0.
    ASSERT_EQ(0, FileSetPosition(source, FROM_START, 0));
    ASSERT_EQ(0, FileSetSize(target, 0));
    // The copy step speaks the platform's codes, not the layer's.
    ErrCode error = 0;
    EXPECT_EQ(0, CopyChunk(source, target, &error));
    EXPECT_EQ(ERR_DISK_FULL, error);
}

TEST_F(FileLayerTest, TransfersWithoutTheAccessAreRefused) {
    WriteWholeFile(dir / "write-only.bin", "content");
    KWFile writeOnly = Open(dir / "write-only.bin", PERM_WRITE);
    char buffer[8];
    uint32_t count = 8;
    EXPECT_EQ(ERR_ACCESS_DENIED, FileRead(writeOnly, &count, buffer));
    EXPECT_EQ(0u, count);
    KWFile target = Make("target.bin", "");
    ErrCode error = 0;
    EXPECT_EQ(0, CopyChunk(writeOnly, target, &error));
    EXPECT_EQ(ERR_ACCESS_DENIED, error);
    EXPECT_EQ(ERR_ACCESS_DENIED, CopyRange(writeOnly, 0, target, 0, 0));

    WriteWholeFile(dir / "read-only.bin", "content");
    KWFile readOnly = Open(dir / "read-only.bin", PERM_READ);
    count = 4;
    EXPECT_EQ(ERR_ACCESS_DENIED, FileWrite(readOnly, &count, "data"));
    EXPECT_EQ(0u, count);
    EXPECT_NE(0, FileSetSize(readOnly, 2));  // Wine answers 87 here, Windows 5
    EXPECT_EQ(7, Size(readOnly));
}

TEST_F(FileLayerTest, PositionAndSize) {
    KWFile f = Make("doc.bin", PatternBytes(500));
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 123));
    EXPECT_EQ(500, Size(f));
    EXPECT_EQ(123, Position(f));
    for (int16_t mode : {int16_t(0), int16_t(2), int16_t(-1)}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(STATUS_UNSUPPORTED, FileSetPosition(f, mode, 7));
        EXPECT_EQ(123, Position(f));
    }
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 900));
    EXPECT_EQ(500, Size(f));
    EXPECT_EQ(900, Position(f));

    struct Case { int32_t size; };
    // The sizes follow on from one another: cut from 500 to 200, grow to 1000, then empty the
    // file. The position goes to the new end each time, even from 900, which lay beyond it.
    for (const Case& c : {Case{200}, Case{1000}, Case{0}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(0, FileSetSize(f, c.size));
        EXPECT_EQ(c.size, Position(f));
        EXPECT_EQ(c.size, Size(f));
    }
}

TEST_F(FileLayerTest, TagsAreLittleEndianWords) {
    const std::string path = dir / "tags.bin";
    KWFile f = Make("tags.bin", "");
    // The low word comes first in the file: kind 0x6311 with low 0xA1B2 is stored as B2 A1 11 63.
    // A tag thus reads as one little-endian 32-bit number with the kind in its upper half.
    EXPECT_EQ(0, WriteTag(f, 0x6E0D, 0));
    EXPECT_EQ(0, WriteTag(f, 0x6311, 0xA1B2));
    const uint32_t value = 0x01020304;
    EXPECT_EQ(0, WriteBytes(f, &value, 4));
    EXPECT_EQ(12, Position(f));
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 0));
    uint16_t kind = 0, low = 1;
    EXPECT_EQ(0, ReadTag(f, &kind, &low));
    EXPECT_EQ(0x6E0D, kind);
    EXPECT_EQ(0, low);
    EXPECT_EQ(0, ReadTag(f, &kind, &low));
    EXPECT_EQ(0x6311, kind);
    EXPECT_EQ(0xA1B2, low);
    uint32_t read = 0;
    EXPECT_EQ(0, ReadBytes(f, &read, 4));
    EXPECT_EQ(value, read);
    EXPECT_EQ(STATUS_END_OF_FILE, ReadTag(f, &kind, &low));
    ASSERT_EQ(0, FileSetSize(f, 10));
    ASSERT_EQ(0, FileSetPosition(f, FROM_START, 8));
    EXPECT_EQ(STATUS_END_OF_FILE, ReadBytes(f, &read, 4));
    CloseAll();
    EXPECT_EQ(std::string("\x00\x00\x0D\x6E\xB2\xA1\x11\x63\x04\x03", 10), ReadWholeFile(path));
}

TEST_F(FileLayerTest, CopyChunkStepsThroughTheSource) {
    const std::string content = PatternBytes(70000);
    KWFile source = Make("source.bin", content);
    KWFile target = Make("target.bin", "");
    // A chunk is 32768 bytes, so 70000 bytes take two full ones and a rest of 4464. The short last
    // chunk still returns 1; the end is told by one further call, with 0 and no error.
    const int32_t ends[] = {32768, 65536, 70000};
    for (int32_t end : ends) {
        SCOPED_TRACE("copying up to " + std::to_string(end));
        ErrCode error = 99;
        EXPECT_EQ(1, CopyChunk(source, target, &error));
        EXPECT_EQ(0, error);
        EXPECT_EQ(end, Position(target));
    }
    ErrCode error = 99;
    EXPECT_EQ(0, CopyChunk(source, target, &error));
    EXPECT_EQ(0, error);
    CloseAll();
    EXPECT_TRUE(SameBytes(content, ReadWholeFile(dir / "target.bin")));
}

TEST_F(FileLayerTest, CopyChunkReportsPlatformErrorsUnconverted) {
    KWFile source = Make("source.bin", PatternBytes(100));
    KWFile target = Make("target.bin", "");
    for (ErrCode code : {ERR_DISK_FULL, ERR_ACCESS_DENIED}) {
        SCOPED_TRACE(code);
        // The source must be rewound, as the failed round before has already read its bytes.
        // Without this the second round could find nothing left to copy and not reach the armed
        // write.
        ASSERT_EQ(0, FileSetPosition(source, FROM_START, 0));
        PlatArmFault(PLAT_FAULT_WRITE, 1, code);
        ErrCode error = 0;
        EXPECT_EQ(0, CopyChunk(source, target, &error));
        EXPECT_EQ(code, error);
        EXPECT_EQ(0, Size(target));
    }
}

TEST_F(FileLayerTest, CopyRangeToTheEndInChunksCutsTheTarget) {
    const std::string content = PatternBytes(70000);
    KWFile source = Make("source.bin", content);
    KWFile target = Make("target.bin", PatternBytes(100000, 7));
    // Exactly three writes: a fourth one would meet the armed fault.
    PlatArmFault(PLAT_FAULT_WRITE, 4, ERR_WRITE_PROTECT);
    // Length 0 means up to the end of the source, and the target is then cut there, from 100000 to
    // 70000 bytes. The writes are 32768, 32768 and 4464 bytes.
    EXPECT_EQ(0, CopyRange(source, 0, target, 0, 0));
    EXPECT_EQ(70000, Position(target));
    EXPECT_EQ(70000, Size(target));
    // This write has to be the fourth. Had the copy used fewer writes it would succeed, and had
    // the copy used more, the copy itself would have failed.
    EXPECT_EQ(ERR_WRITE_PROTECT, WriteBytes(target, "x", 1));
    CloseAll();
    EXPECT_TRUE(SameBytes(content, ReadWholeFile(dir / "target.bin")));
}

TEST_F(FileLayerTest, CopyRangeWritesWholeChunksFirst) {
    KWFile source = Make("source.bin", PatternBytes(70000));
    KWFile target = Make("target.bin", "");
    PlatArmFault(PLAT_FAULT_WRITE, 3, ERR_DISK_FULL);
    EXPECT_EQ(STATUS_DISK_FULL, CopyRange(source, 0, target, 0, 0));
    EXPECT_EQ(65536, Size(target));
}

TEST_F(FileLayerTest, CopyRangeWithOffsetsAndLengths) {
    const std::string content = PatternBytes(40000);
    const std::string before = PatternBytes(50000, 9);
    struct Case {
        const char* what;
        // An offset of -1 means the current position, which sourceAt and targetAt set beforehand;
        // any other offset in the table replaces it.
        int32_t sourceAt, sourceOffset, targetAt, targetOffset, length;
        ErrCode expected;
        // What must have arrived and how long the target must be. A copy that succeeds cuts the
        // target behind the last byte, such as 10 + 5000 = 5010. The one that asks for 5000 with
        // 3000 left fails and keeps the old 50000.
        size_t copiedFrom, copied, copiedTo, targetSize;
    };
    const Case cases[] = {
        {"a range into the middle", 0, 1000, 0, 10, 5000, 0, 1000, 5000, 10, 5010},
        {"from the current positions", 300, -1, 20, -1, 100, 0, 300, 100, 20, 120},
        {"to the end from an offset", 0, 39000, 0, 0, 0, 0, 39000, 1000, 0, 1000},
        {"longer than a chunk", 0, 10, 0, 0, 33000, 0, 10, 33000, 0, 33000},
        {"more than the source has", 0, 37000, 0, 0, 5000, STATUS_END_OF_FILE, 37000, 3000, 0, 50000},
        {"from the very end", 0, 40000, 0, 5, 0, 0, 40000, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWFile source = Make("source.bin", content);
        KWFile target = Make("target.bin", before);
        ASSERT_EQ(0, FileSetPosition(source, FROM_START, c.sourceAt));
        ASSERT_EQ(0, FileSetPosition(target, FROM_START, c.targetAt));
        EXPECT_EQ(c.expected, CopyRange(source, c.sourceOffset, target, c.targetOffset, c.length));
        EXPECT_EQ(static_cast<int32_t>(c.copiedTo + c.copied), Position(target));
        CloseAll();
        std::string expected = before.substr(0, c.copiedTo) + content.substr(c.copiedFrom, c.copied);
        // Applies to the failing case: 3000 copied bytes, then the old target from 3000 to its
        // end.
        if (expected.size() < c.targetSize) expected += before.substr(expected.size());
        expected.resize(c.targetSize);
        EXPECT_TRUE(SameBytes(expected, ReadWholeFile(dir / "target.bin")));
    }
}

TEST_F(FileLayerTest, BlocksAndTime) {
    ErrCode error = 0;
    void* block = BlockAlloc(32768, &error);
    ASSERT_NE(nullptr, block);
    memset(block, 0xA5, 32768);
    BlockFree(block);
    FileTime now = 0;
    CurrentFileTime(&now);
    const FileTime year2020 = 132223104000000000ULL;
    EXPECT_GT(now, year2020);
    // The platform clock is read after the layer's value, so it may be equal but not earlier.
    EXPECT_LE(now, PlatCurrentFileTime());
}
