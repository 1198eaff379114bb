/*
 * Builds archive bytes by hand, reads their segment chains back and runs the create and save jobs,
 * so that tests can compare real results with a known layout. The builder and the chain reader
 * share one format: a header, then segments whose stated length leads to the next. The fault probe
 * uses up and clears the process's armed fault, and the temporary-directory guard changes an
 * environment variable until it is destroyed. Outside Windows, a forked child can hold a file's
 * owner lock byte between a pair of start and end calls.
 */
#include "archivetest.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/ownerlockbyte.h"

#include <cstdlib>
#include <cstring>

namespace archivetest {

ItemSettings DefaultSettings() {
    ItemSettings s = {};
    s.maxVersions = 50;
    return s;
}

std::string BuildArchiveBytes(const std::string& documentPath, const std::vector<RawSegment>& segments) {
    ArchiveHeader header = {};
    header.formatTag = ARCHIVE_FORMAT_TAG;
    std::u16string wide = PlatNarrowToWide(documentPath.c_str());
    // The copy brings no terminator; the zeros of the cleared header end a path shorter than the
    // field.
    memcpy(header.documentPath, wide.data(), wide.size() * sizeof(char16_t));
    header.settings = DefaultSettings();
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const RawSegment& s : segments) {
        SegmentHeader h = {};
        // A nonzero length is stored as given, even when it disagrees with the payload, which is
        // appended whole either way; tests can thus build damaged chains.
        h.length = s.length ? s.length : static_cast<uint32_t>(SEGMENT_HEADER_SIZE + s.payload.size());
        h.flags = s.flags;
        std::u16string name = PlatNarrowToWide(s.name.c_str());
        memcpy(h.versionFileName, name.data(), name.size() * sizeof(char16_t));
        h.lastWriteTime = s.lastWrite;
        h.creationTime = s.lastWrite;
        bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
        bytes += s.payload;
    }
    return bytes;
}

namespace {
std::string Word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
}

// The opcode sits in the upper half of the first word, then come the byte count and the bytes,
// without padding: "abc" gives 4 + 4 + 3 = 11 bytes.
std::string PatchLiteral(const std::string& bytes) {
    return Word(uint32_t(PATCH_LITERAL) << 16) + Word(static_cast<uint32_t>(bytes.size())) + bytes;
}
std::string PatchCopy(uint32_t offset, uint32_t length) {
    return Word(uint32_t(PATCH_COPY) << 16) + Word(offset) + Word(length);
}
std::string PatchEnd() { return Word(uint32_t(PATCH_END) << 16); }

std::vector<ChainEntry> ReadChain(const std::string& bytes) {
    std::vector<ChainEntry> chain;
    // 64 bits wide, so adding a 32-bit segment length cannot wrap round and send the walk
    // backwards.
    uint64_t offset = ARCHIVE_HEADER_SIZE;
    while (offset + SEGMENT_HEADER_SIZE <= bytes.size()) {
        SegmentHeader h;
        memcpy(&h, bytes.data() + offset, sizeof h);
        chain.push_back({static_cast<uint32_t>(offset), h.length, h.flags, h.lastWriteTime, GetVersionFileName(h).Get()});
        // The entry is recorded before this check, so a test still sees the bad length. Going on
        // with a length of 0 would read the same header forever.
        if (h.length < SEGMENT_HEADER_SIZE) break;
        offset += h.length;
    }
    return chain;
}

namespace {
// One call of `op` on the scratch file; false when it failed.
bool CallSucceeds(PlatFaultOp op, const std::string& scratch) {
    PlatFile f;
    switch (op) {
    case PLAT_FAULT_OPEN:
        if (PlatOpenFile(scratch.c_str(), PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_ALWAYS, &f) != 0)
            return false;
        PlatCloseFile(f);
        return true;
    case PLAT_FAULT_WRITE: {
        uint32_t done = 0;
        // Only writes are armed, so the scratch file opens freely.
        if (PlatOpenFile(scratch.c_str(), PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_ALWAYS, &f) != 0)
            return true;
        bool ok = PlatWriteFile(f, "x", 1, &done) == 0;
        PlatCloseFile(f);
        return ok;
    }
    case PLAT_FAULT_MOVE: {
        WriteWholeFile(scratch, "x");
        std::string moved = scratch + "2";
        bool ok = PlatMoveFile(scratch.c_str(), moved.c_str()) == 0;
        PlatDeleteFile(moved.c_str());
        return ok;
    }
    default:
        return true;
    }
}
}

// Call this before disarming. With `nth` 5 and three calls already made by the job, the second
// probe here is the fifth call and fails, so the result is true. If the job made all five, every
// probe succeeds and the result is false.
bool FaultStillArmed(PlatFaultOp op, const std::string& scratchPath, int nth) {
    bool armed = false;
    for (int i = 0; i < nth && !armed; ++i) armed = !CallSucceeds(op, scratchPath);
    PlatDisarmFault();
    PlatDeleteFile(scratchPath.c_str());
    return armed;
}

#if defined(_WIN32)
const char* const kTempVariable = "TMP";
#else
const char* const kTempVariable = "TMPDIR";
#endif

namespace {
void SetVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv((std::string(name) + "=" + value).c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}
}

ScopedTempDirectory::ScopedTempDirectory(const std::string& path) {
    const char* old = getenv(kTempVariable);
    // Remembers whether the variable existed at all, since an unset variable and an empty one have
    // to be restored differently.
    had_ = old != nullptr;
    if (old) saved_ = old;
    SetVariable(kTempVariable, path + PLAT_PATH_SEPARATOR);
}

ScopedTempDirectory::~ScopedTempDirectory() {
#if defined(_WIN32)
    // On Windows, assigning an empty value with _putenv removes the variable.
    SetVariable(kTempVariable, had_ ? saved_ : std::string());
#else
    if (had_) setenv(kTempVariable, saved_.c_str(), 1);
    else unsetenv(kTempVariable);
#endif
}

void ArchiveTest::SetUp() {
    FsTest::SetUp();
    archives.SetPath(archiveDir.Path().c_str());
}

void ArchiveTest::WriteDoc(const std::string& path, const std::string& content, FileTime lastWrite) {
    WriteWholeFile(path, content);
    // Set after the content, because writing would replace the time with the current one.
    SetLastWriteTime(path, lastWrite);
}

std::string ArchiveTest::CreateArchiveOf(const std::string& documentPath) {
    CKWCreateArchiveJob job(archiveDir.Path().c_str(), documentPath.c_str(), DefaultSettings());
    EXPECT_EQ(0, RunJob(&job));
    return job.ArchiveName().Get();
}

ErrCode ArchiveTest::Store(const std::string& documentPath, const std::string& archiveName) {
    CKWSaveJob job(Arc(archiveName).c_str(), documentPath.c_str(), archiveDir.Path().c_str());
    return RunJob(&job);
}

#if !defined(_WIN32)
// A separate process is needed because record locks belong to a process: one taken by the test
// itself would not conflict with its own later attempts.
int HoldOwnerByteInChild(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t holder = fork();
    if (holder == 0) {
        int fd = open(path.c_str(), O_RDWR);
        struct flock byte = {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = PLAT_OWNER_LOCK_BYTE;
        byte.l_len = 1;
        char taken = fd >= 0 && fcntl(fd, F_SETLK, &byte) == 0 ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1 || taken != 'y') _exit(1);
        pause();
        _exit(0);
    }
    char taken = 'n';
    // The read blocks until the child reports, so the byte is already held when this returns a
    // process id.
    bool held = holder > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
    close(ready[0]);
    close(ready[1]);
    if (!held && holder > 0) EndByteHolder(holder);
    return held ? holder : -1;
}

void EndByteHolder(int holder) {
    kill(holder, SIGKILL);
    // Waiting reaps the child and makes sure its record lock is gone before the caller tries the
    // byte.
    waitpid(holder, nullptr, 0);
}
#endif

}  // namespace archivetest
