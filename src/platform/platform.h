// The one door from portable code to the operating system. Two implementations
// exist: win32/ and posix/. Every failure is a Win32 error number, on both sides.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef int32_t ErrCode;

// Win32 error numbers used throughout the system.
enum : ErrCode {
    ERR_FILE_NOT_FOUND = 2,
    ERR_PATH_NOT_FOUND = 3,
    ERR_TOO_MANY_OPEN_FILES = 4,
    ERR_ACCESS_DENIED = 5,
    ERR_INVALID_HANDLE = 6,
    ERR_NOT_ENOUGH_MEMORY = 8,
    ERR_INVALID_DATA = 13,
    ERR_NOT_SAME_DEVICE = 17,
    ERR_WRITE_PROTECT = 19,
    ERR_NOT_READY = 21,
    ERR_GEN_FAILURE = 31,
    ERR_SHARING_VIOLATION = 32,
    ERR_LOCK_VIOLATION = 33,
    ERR_HANDLE_EOF = 38,
    ERR_NOT_SUPPORTED = 50,
    ERR_FILE_EXISTS = 80,
    ERR_INVALID_PARAMETER = 87,
    ERR_DISK_FULL = 112,
    ERR_CALL_NOT_IMPLEMENTED = 120,
    ERR_INVALID_NAME = 123,
    ERR_NEGATIVE_SEEK = 131,
    ERR_DIR_NOT_EMPTY = 145,
    ERR_ALREADY_EXISTS = 183,
    ERR_FILENAME_EXCED_RANGE = 206,
    ERR_IO_DEVICE = 1117,
    // Below zero: failures of the layers above that can reach the user
    // unconverted. They are named here, where their words are, and given
    // their own names there (KW_FAILED, STATUS_OUT_OF_MEMORY).
    ERR_PROGRAM_FAILED = -1,
    ERR_ARCHIVE_DAMAGED = -2,  // an archive whose chain is not whole, or no archive at all
    ERR_LAYER_OUT_OF_MEMORY = -108,
};

typedef intptr_t PlatFile;
const PlatFile PLAT_NO_FILE = -1;

// 100-ns intervals since 1601-01-01 UTC.
typedef uint64_t FileTime;
const FileTime FILETIME_TICKS_PER_SECOND = 10000000ULL;
// 1970-01-01 UTC, where POSIX clocks start.
const FileTime FILETIME_UNIX_EPOCH = 116444736000000000ULL;

enum { PLAT_ACCESS_READ = 1, PLAT_ACCESS_WRITE = 2, PLAT_ACCESS_READ_WRITE = 3 };
// Exclusive: no other opener may read or write. Shared: others may read and write.
enum { PLAT_SHARE_EXCLUSIVE = 0, PLAT_SHARE_READ_WRITE = 3 };
enum { PLAT_OPEN_EXISTING = 0, PLAT_CREATE_NEW = 1, PLAT_CREATE_ALWAYS = 2 };
enum { PLAT_SEEK_SET = 0, PLAT_SEEK_CUR = 1, PLAT_SEEK_END = 2 };

enum : uint32_t { PLAT_ATTR_READONLY = 0x01, PLAT_ATTR_DIRECTORY = 0x10, PLAT_ATTR_NORMAL = 0x80 };

// Drive types, numbered as the Win32 GetDriveType answers.
enum {
    PLAT_DRIVE_UNKNOWN = 0, PLAT_DRIVE_NO_ROOT_DIR = 1, PLAT_DRIVE_REMOVABLE = 2,
    PLAT_DRIVE_FIXED = 3, PLAT_DRIVE_REMOTE = 4, PLAT_DRIVE_CDROM = 5, PLAT_DRIVE_RAMDISK = 6
};

struct PlatLocalTime {
    int year, month, day, dayOfWeek, hour, minute, second, milliseconds;
};

// Files
ErrCode PlatOpenFile(const char* path, int access, int share, int disposition, PlatFile* out);
ErrCode PlatCloseFile(PlatFile f);
ErrCode PlatReadFile(PlatFile f, void* buffer, uint32_t count, uint32_t* done);
ErrCode PlatWriteFile(PlatFile f, const void* buffer, uint32_t count, uint32_t* done);
ErrCode PlatSeekFile(PlatFile f, int64_t offset, int whence, int64_t* newPosition);
ErrCode PlatSetEndOfFile(PlatFile f);
ErrCode PlatFlushFile(PlatFile f);
ErrCode PlatGetFileTimes(PlatFile f, FileTime* creation, FileTime* lastWrite);
ErrCode PlatSetFileTimes(PlatFile f, const FileTime* creation, const FileTime* lastWrite);

// Paths
ErrCode PlatGetAttributes(const char* path, uint32_t* attributes);
// The attributes and the last-write time in one look, without opening the file.
ErrCode PlatGetAttributesAndLastWrite(const char* path, uint32_t* attributes, FileTime* lastWrite);
ErrCode PlatDeleteFile(const char* path);
ErrCode PlatCopyFile(const char* from, const char* to, bool failIfExists);
// Moves a file to a new name that must not exist, across volumes if need be.
ErrCode PlatMoveFile(const char* from, const char* to);
// The same through the plain move call, which every system has (the Windows
// 95 family has no MoveFileEx); a file moves across volumes, a folder does not.
ErrCode PlatMoveFilePlain(const char* from, const char* to);
// Puts `from` in place of `to` in one atomic step, flushed to disk. Answers
// ERR_NOT_SAME_DEVICE when the two lie on different volumes.
ErrCode PlatReplaceAtomic(const char* from, const char* to);
ErrCode PlatCreateDirectory(const char* path);
ErrCode PlatRemoveDirectory(const char* path);
ErrCode PlatGetTempDirectory(std::string* out);
// Creates a new, empty, unique file in `dir` named from the first three bytes of `prefix`.
ErrCode PlatGetTempFileName(const char* dir, const char* prefix, std::string* out);
ErrCode PlatGetModulePath(std::string* out);

// Volumes; `root` is a path root as GetPathRoot gives it.
int PlatGetDriveType(const char* root);
ErrCode PlatGetFreeSpace(const char* root, uint64_t* freeBytes);
ErrCode PlatGetMaxComponentLength(const char* root, uint32_t* length);

// Time
FileTime PlatCurrentFileTime();
ErrCode PlatFileTimeToLocal(FileTime utc, PlatLocalTime* out);
std::string PlatFormatDate(const PlatLocalTime& t, bool longFormat);
std::string PlatFormatTime(const PlatLocalTime& t, bool withSeconds);
uint32_t PlatTickCount();

// Text: narrow is the ANSI code page on Win32, UTF-8 on POSIX.
std::u16string PlatNarrowToWide(const char* text);
std::string PlatWideToNarrow(const char16_t* text, size_t length);
const char* PlatCharNext(const char* p);
const char* PlatCharPrev(const char* start, const char* p);
// Whether the bytes are text in the narrow encoding: valid UTF-8 on POSIX; on
// Win32 valid in the ANSI code page (any byte, unless it is multi-byte).
bool PlatIsNarrowText(const char* text, size_t length);

// Process
void PlatSuppressErrorBoxes();
// Standard output goes out byte for byte, with no end-of-line translation.
void PlatSetBinaryStdout();
std::string PlatErrorText(ErrCode code);
// The family is one of these; POSIX reports the NT family.
enum { PLAT_FAMILY_WIN32S = 0, PLAT_FAMILY_WIN95 = 1, PLAT_FAMILY_NT = 2 };
void PlatGetVersion(int* family, int* major);

// Fault injection for tests: the `nth` call (1 = the next one) of `op` whose
// path contains `pathPart` (any path when empty; writes have no path) fails
// with `code` and touches nothing; `nth` 0: every such call fails until the
// fault is disarmed. One fault is armed at a time. PLAT_FAULT_MOVE hits
// PlatMoveFile and PlatReplaceAtomic, PLAT_FAULT_MOVE_PLAIN PlatMoveFilePlain.
// PLAT_FAULT_OPEN_WRITE counts only opens that ask for write access, as on
// read-only media. PLAT_FAULT_LINK (POSIX, path: the new name) makes a move's
// volume one without hard links or a move that refuses to replace, as FAT and
// some network shares are.
enum PlatFaultOp {
    PLAT_FAULT_NONE, PLAT_FAULT_OPEN, PLAT_FAULT_WRITE, PLAT_FAULT_MOVE, PLAT_FAULT_DELETE, PLAT_FAULT_MOVE_PLAIN,
    PLAT_FAULT_OPEN_WRITE, PLAT_FAULT_LINK
};
void PlatArmFault(PlatFaultOp op, int nth, ErrCode code, const char* pathPart = "");
void PlatDisarmFault();
// Called by the implementations; answers the code to fail with, or 0.
ErrCode PlatFaultCheck(PlatFaultOp op, const char* path);
// For tests that must act at one exact instant: the next call of `op` whose
// path contains `pathPart` first runs `hook` (once), then goes on as usual.
void PlatArmHook(PlatFaultOp op, const char* pathPart, void (*hook)(void*), void* context);

// For tests of durability's order: while recording, the implementations
// note each write to a file ("write PATH"; one for a run of writes), each
// flush of one ("flush PATH"), each naming of one by a move or replacement
// ("name FROM TO") and each flush of a folder ("folder PATH").
// PlatRecordedFileCalls answers them in order and clears them.
void PlatRecordFileCalls(bool on);
std::vector<std::string> PlatRecordedFileCalls();
// Called by the implementations.
void PlatRecordOpen(PlatFile f, const char* path);
void PlatRecordClose(PlatFile f);
void PlatRecordFlush(PlatFile f);
void PlatRecordWrite(PlatFile f);
void PlatRecordFileCall(const char* what, const char* path, const char* other = nullptr);

// Case-insensitive comparison of narrow texts for the current locale: <0, 0, >0.
int PlatCompareNoCase(const char* a, const char* b);
// The separator the platform puts between path components.
#if defined(_WIN32)
const char PLAT_PATH_SEPARATOR = '\\';
#else
const char PLAT_PATH_SEPARATOR = '/';
#endif

// Whether no other program has the file open: 0 when it could be opened for
// reading and writing with no sharing, else the error (ERR_SHARING_VIOLATION
// while another opener holds it, ERR_ACCESS_DENIED for a read-only file). On POSIX editors take no locks,
// so a write lease (refused while anyone else has the file open) decides;
// where no lease can be had (a file of another user, a file system without
// leases) there is no telling, and the answer is ERR_SHARING_VIOLATION, open.
ErrCode PlatTestExclusive(const char* path);
// The mount point that holds `path` (POSIX); ERR_NOT_SUPPORTED where volumes
// are named by the path's own root (Win32).
ErrCode PlatGetMountRoot(const char* path, std::string* root);

// Switches the system's boxes about missing disks and files off for a while;
// answers what to hand back to PlatRestoreErrorBoxes.
uint32_t PlatSuppressErrorBoxesFor();
void PlatRestoreErrorBoxes(uint32_t previous);

// The full path of `path` taken from the current folder; the file need not exist.
ErrCode PlatGetFullPath(const char* path, std::string* out);

// Asks the system to start writing a file's data to disk now, without
// waiting, so that a later flush has little left to do. Only a hint.
void PlatStartWriteback(PlatFile f);
// Waits until the file's data before `end` is on disk, so that a final flush
// has only what came after it left (Win32 flushes the whole file).
ErrCode PlatFlushUpTo(PlatFile f, int64_t end);

// What tells one file from another and from its own earlier states: the
// volume and the file's index on it, its size, and the time its content or
// attributes last changed, which no program can set back (0 where the
// system keeps none).
struct PlatFileIdentity {
    uint64_t volume;
    uint64_t index;
    uint64_t size;
    uint64_t changeTime;
};
ErrCode PlatGetFileIdentity(PlatFile f, PlatFileIdentity* out);

// The names of the files (not folders) in a folder, in no particular order.
ErrCode PlatListFolder(const char* dir, std::vector<std::string>* names);

// Takes the lock on the owner lock byte of an open file (read-write, or read
// for a read lock): the lock that native processes and programs under Wine
// both see, so that either kind can tell the other's file is held, which an
// exclusive open alone shows only to its own kind. ERR_SHARING_VIOLATION while
// another holds it; let go when the file is closed.
ErrCode PlatHoldAcrossKinds(PlatFile f);

// A lock that every writer of one file takes, kept in a file of its own at
// `path` so that the file it guards can still be replaced while it is held.
// Never waits: ERR_SHARING_VIOLATION while another holder, in this process or
// another, native or under Wine, has it. The lock file is made when taken and
// removed when released; one left behind by a killed holder is taken over,
// whatever it holds.
ErrCode PlatTakeLock(const char* path, PlatFile* lock);
void PlatReleaseLock(const char* path, PlatFile lock);

// A lock that makes this process the one owner of something for as long as it
// lives: `path` is opened (made when missing) and held by this process alone
// until PlatReleaseOwnerLock. The system lets go of it when the process ends,
// however it ends, so a file left behind by a crash never blocks. `note`
// becomes the file's content, for others to read with PlatReadOwnerNote.
// ERR_SHARING_VIOLATION while another holds it.
ErrCode PlatTakeOwnerLock(const char* path, const std::string& note, PlatFile* out);
// Lets go of the lock and removes its file unless someone else has it open.
void PlatReleaseOwnerLock(const char* path, PlatFile lock);
// What the present owner wrote into the lock file.
ErrCode PlatReadOwnerNote(const char* path, std::string* note);
