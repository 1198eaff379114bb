// A fresh folder per test, and small helpers to make and read files in it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errcode.h"

class TempFolder {
public:
    TempFolder();
    // A fresh folder inside `parent` (which must exist); Path() is empty when that fails.
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    // The full path of `name` inside the folder.
    std::string operator/(const std::string& name) const;

private:
    void Make(const std::string& parent);
    std::string path_;
};

// Makes a new folder inside `parent` under a name no other process holds and
// answers its path; empty when no folder could be made.
std::string MakeFreshFolder(const std::string& parent);

void WriteWholeFile(const std::string& path, const std::string& content);
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);
// Names of the files in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);
void SetLastWriteTime(const std::string& path, FileTime time);
FileTime GetLastWriteTime(const std::string& path);
// One minute in file time, which counts 100 nanoseconds.
const FileTime FILE_TIME_MINUTE = 60 * FILETIME_TICKS_PER_SECOND;

// `size` bytes of a repeatable, non-periodic pattern; different seeds differ.
// `start` is added to the mixed seed: suites whose data was made with another
// one pass it, so their bytes stay what they were.
std::string PatternBytes(size_t size, unsigned seed = 1, uint32_t start = 1);
// Gives the file the platform's read-only mark; false when that fails.
bool MakeReadOnly(const std::string& path);
// False when the process passes every permission check (root on POSIX), so
// that a read-only file can be written all the same.
bool PermissionsApply();

// Over the calls PlatRecordedFileCalls gave: the file that took the name of
// `target` was flushed after its last write and before it was named, and
// (where folders can be flushed, on POSIX) its folder was flushed after.
void ExpectFlushedBeforeNamed(const std::vector<std::string>& calls, const std::string& target);

// A file kept open for the length of a scope, as another program would hold it.
class HeldFile {
public:
    HeldFile(const std::string& path, int share, int access = PLAT_ACCESS_READ_WRITE);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    // The open's answer: 0 when the file is held.
    ErrCode Result() const { return result_; }
    PlatFile Handle() const { return file_; }

private:
    PlatFile file_ = PLAT_NO_FILE;
    ErrCode result_;
};

class FsTest : public testing::Test {
protected:
    void TearDown() override { PlatDisarmFault(); }
    TempFolder dir;
};

// Compares file contents without printing them: sizes and the first differing offset.
inline testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return testing::AssertionFailure() << "expected " << expected.size() << " bytes, got " << actual.size()
                                       << ", first difference at offset " << i;
}

// Limits the size of files this process may write, for as long as it lives,
// so that a write runs short as on a full volume. Active() is false where the
// platform has no such limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    bool active_ = false;
    uint64_t previous_[2] = {0, 0};
};
