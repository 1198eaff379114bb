/*
 * Exercises CKWFileStream on real files: reading, writing, positioning, error codes and who owns
 * the handle. Most calls go through a CKWStream reference, so they take the virtual slots that
 * other users of the interface take. The fixture opens each file for exclusive use and keeps the
 * handle, since the stream does not close it. A test that closes a handle itself must therefore
 * clear the fixture's list, and must close the file before reading it back by path.
 */
#include <cstring>
#include <vector>

#include "base/stream.h"
#include "support/fsfixture.h"

namespace {
class FileStreamTest : public FsTest {
protected:
    // Opens `content` as a fresh file for reading and writing.
    PlatFile Open(const std::string& content, int access = PLAT_ACCESS_READ_WRITE, const char* name = "stream.bin") {
        WriteWholeFile(dir / name, content);
        PlatFile f = PLAT_NO_FILE;
        EXPECT_EQ(0, PlatOpenFile((dir / name).c_str(), access, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &f));
        handles.push_back(f);
        return f;
    }
    // Closes the handles before the base class tears down its folder. A handle a test has already
    // closed must be gone from the list, or it would be closed twice.
    void TearDown() override {
        for (PlatFile f : handles) PlatCloseFile(f);
        FsTest::TearDown();
    }
    std::string path = dir / "stream.bin";
    std::vector<PlatFile> handles;
};

// Records the offsets that reach the Seek slot.
class RecordingStream : public CKWFileStream {
public:
    using CKWFileStream::CKWFileStream;
    int32_t Seek(int32_t offset) override {
        seeks.push_back(offset);
        return CKWFileStream::Seek(offset);
    }
    std::vector<int32_t> seeks;
};
}

TEST_F(FileStreamTest, ReadDeliversWhatIsLeftWithoutError) {
    const std::string content = PatternBytes(140);
    CKWFileStream stream(Open(content));
    CKWStream& s = stream;
    ASSERT_EQ(0, s.Seek(100));
    char buffer[100];
    // Preset to a value no read here can give, so a Read that forgets to set the count is noticed.
    uint32_t got = 12345;
    EXPECT_EQ(0, s.Read(buffer, 100, &got));
    // The file holds 140 bytes and the read starts at 100, so 40 of the 100 requested arrive.
    EXPECT_EQ(40u, got);
    EXPECT_EQ(0, memcmp(buffer, content.data() + 100, 40));
    EXPECT_EQ(140, s.Tell());
    got = 12345;
    // At the end of the file Read still answers 0; a caller recognises the end by the count of 0,
    // not by an error.
    EXPECT_EQ(0, s.Read(buffer, 100, &got));
    EXPECT_EQ(0u, got);
    got = 12345;
    EXPECT_EQ(0, s.Read(buffer, 0, &got));
    EXPECT_EQ(0u, got);
}

TEST_F(FileStreamTest, PositioningThroughTheSlots) {
    CKWFileStream stream(Open(PatternBytes(1000)));
    CKWStream& s = stream;
    EXPECT_EQ(0, s.Tell());
    struct Step { const char* what; int32_t (*move)(CKWStream&); int32_t result; int32_t position; };
    // Each step starts where the previous one ended: 300 + 50 = 350, 350 - 150 = 200, the end at
    // 1000, then 1024 beyond it. A move to before the start answers -1 and leaves the position at
    // 0, while one past the end is allowed.
    const Step steps[] = {
        {"seek 300", [](CKWStream& x) { return x.Seek(300); }, 0, 300},
        {"skip forward", [](CKWStream& x) { return x.Skip(50); }, 0, 350},
        {"skip back", [](CKWStream& x) { return x.Skip(-150); }, 0, 200},
        {"to the end", [](CKWStream& x) { return x.SeekToEnd(); }, 0, 1000},
        {"skip past the end", [](CKWStream& x) { return x.Skip(24); }, 0, 1024},
        {"rewind", [](CKWStream& x) { return x.Rewind(); }, 0, 0},
        {"skip before the start", [](CKWStream& x) { return x.Skip(-1); }, -1, 0},
        {"seek before the start", [](CKWStream& x) { return x.Seek(-5); }, -1, 0},
        {"seek far past the end", [](CKWStream& x) { return x.Seek(5000000); }, 0, 5000000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.result, step.move(s));
        EXPECT_EQ(step.position, s.Tell());
    }
}

TEST_F(FileStreamTest, WriteBeyondTheEndExtendsTheFile) {
    PlatFile f = Open("abc");
    CKWFileStream stream(f);
    CKWStream& s = stream;
    ASSERT_EQ(0, s.Seek(10));
    EXPECT_EQ(0, s.Write("xyz", 3));
    EXPECT_EQ(13, s.Tell());
    ASSERT_EQ(0, s.Seek(1));
    EXPECT_EQ(0, s.Write("BC", 2));
    // The file is held exclusively, so it has to be closed before ReadWholeFile can open it.
    ASSERT_EQ(0, PlatCloseFile(f));
    handles.clear();
    // The write at offset 10 leaves a gap from 3 to 9, which reads as seven zero bytes: 3 + 7 + 3
    // = 13. The explicit length is needed because the text contains NULs.
    EXPECT_EQ(std::string("aBC\0\0\0\0\0\0\0xyz", 13), ReadWholeFile(path));
}

TEST_F(FileStreamTest, RewindGoesThroughTheSeekSlot) {
    RecordingStream stream(Open(PatternBytes(64)));
    CKWStream& s = stream;
    ASSERT_EQ(0, s.Write("data", 4));
    EXPECT_EQ(0, s.Rewind());
    // Rewind has to call the overridable Seek exactly once with 0; a Rewind that moved the handle
    // directly would leave this list empty.
    EXPECT_EQ(std::vector<int32_t>{0}, stream.seeks);
    EXPECT_EQ(0, s.Tell());
}

TEST_F(FileStreamTest, FailuresAnswerPlatformCodes) {
    CKWFileStream stream(Open("content"));
    CKWStream& s = stream;
    PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
    EXPECT_EQ(ERR_DISK_FULL, s.Write("x", 1));
    // A failed write must not move the position.
    EXPECT_EQ(0, s.Tell());

    // A handle without the access answers as Win32 does, on every platform.
    CKWFileStream readOnly(Open("content", PLAT_ACCESS_READ, "read-only.bin"));
    EXPECT_EQ(ERR_ACCESS_DENIED, readOnly.Write("x", 1));
    char buffer[4];
    uint32_t got = 99;
    EXPECT_EQ(0, readOnly.Read(buffer, 4, &got));
    EXPECT_EQ(4u, got);
    CKWFileStream writeOnly(Open("content", PLAT_ACCESS_WRITE, "write-only.bin"));
    got = 99;
    EXPECT_EQ(ERR_ACCESS_DENIED, writeOnly.Read(buffer, 4, &got));
    // A failed read has to clear the count, so the caller does not take stale buffer contents for
    // data.
    EXPECT_EQ(0u, got);
    EXPECT_EQ(0, writeOnly.Write("C", 1));
}

TEST_F(FileStreamTest, DestroyingTheStreamLeavesTheHandleOpen) {
    PlatFile f = Open("0123456789");
    {
        CKWFileStream stream(f);
        ASSERT_EQ(0, stream.Seek(4));
    }
    char buffer[3];
    uint32_t got = 0;
    EXPECT_EQ(0, PlatReadFile(f, buffer, 3, &got));
    // The position belongs to the handle and outlives the stream: after Seek(4) the next three
    // bytes are "456".
    EXPECT_EQ(std::string("456"), std::string(buffer, got));
    // The file is still held: no one else may open it.
    PlatFile other;
    EXPECT_EQ(ERR_SHARING_VIOLATION,
              PlatOpenFile(path.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &other));
    EXPECT_EQ(0, PlatCloseFile(f));
    handles.clear();
}
