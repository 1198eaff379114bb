// The platform layer over the Win32 API, narrow (ANSI) variants throughout.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "../errortext.h"
#include "../platform.h"
#include "../ownerlockbyte.h"

// platform.h writes these numbers out so that portable code needs no
// <windows.h>; here the system's own names hold them to it.
static_assert(ERR_FILE_NOT_FOUND == ERROR_FILE_NOT_FOUND, "ERR_FILE_NOT_FOUND");
// Last() passes the system's number on unchanged, so a constant that differed would make callers'
// comparisons miss. A mismatch stops the build instead.
static_assert(ERR_PATH_NOT_FOUND == ERROR_PATH_NOT_FOUND, "ERR_PATH_NOT_FOUND");
static_assert(ERR_TOO_MANY_OPEN_FILES == ERROR_TOO_MANY_OPEN_FILES, "ERR_TOO_MANY_OPEN_FILES");
static_assert(ERR_ACCESS_DENIED == ERROR_ACCESS_DENIED, "ERR_ACCESS_DENIED");
static_assert(ERR_INVALID_HANDLE == ERROR_INVALID_HANDLE, "ERR_INVALID_HANDLE");
static_assert(ERR_NOT_ENOUGH_MEMORY == ERROR_NOT_ENOUGH_MEMORY, "ERR_NOT_ENOUGH_MEMORY");
static_assert(ERR_INVALID_DATA == ERROR_INVALID_DATA, "ERR_INVALID_DATA");
static_assert(ERR_NOT_SAME_DEVICE == ERROR_NOT_SAME_DEVICE, "ERR_NOT_SAME_DEVICE");
static_assert(ERR_WRITE_PROTECT == ERROR_WRITE_PROTECT, "ERR_WRITE_PROTECT");
static_assert(ERR_NOT_READY == ERROR_NOT_READY, "ERR_NOT_READY");
static_assert(ERR_GEN_FAILURE == ERROR_GEN_FAILURE, "ERR_GEN_FAILURE");
static_assert(ERR_SHARING_VIOLATION == ERROR_SHARING_VIOLATION, "ERR_SHARING_VIOLATION");
static_assert(ERR_LOCK_VIOLATION == ERROR_LOCK_VIOLATION, "ERR_LOCK_VIOLATION");
static_assert(ERR_HANDLE_EOF == ERROR_HANDLE_EOF, "ERR_HANDLE_EOF");
static_assert(ERR_NOT_SUPPORTED == ERROR_NOT_SUPPORTED, "ERR_NOT_SUPPORTED");
static_assert(ERR_FILE_EXISTS == ERROR_FILE_EXISTS, "ERR_FILE_EXISTS");
static_assert(ERR_INVALID_PARAMETER == ERROR_INVALID_PARAMETER, "ERR_INVALID_PARAMETER");
static_assert(ERR_DISK_FULL == ERROR_DISK_FULL, "ERR_DISK_FULL");
static_assert(ERR_CALL_NOT_IMPLEMENTED == ERROR_CALL_NOT_IMPLEMENTED, "ERR_CALL_NOT_IMPLEMENTED");
static_assert(ERR_INVALID_NAME == ERROR_INVALID_NAME, "ERR_INVALID_NAME");
static_assert(ERR_NEGATIVE_SEEK == ERROR_NEGATIVE_SEEK, "ERR_NEGATIVE_SEEK");
static_assert(ERR_DIR_NOT_EMPTY == ERROR_DIR_NOT_EMPTY, "ERR_DIR_NOT_EMPTY");
static_assert(ERR_ALREADY_EXISTS == ERROR_ALREADY_EXISTS, "ERR_ALREADY_EXISTS");
static_assert(ERR_FILENAME_EXCED_RANGE == ERROR_FILENAME_EXCED_RANGE, "ERR_FILENAME_EXCED_RANGE");
static_assert(ERR_IO_DEVICE == ERROR_IO_DEVICE, "ERR_IO_DEVICE");

namespace {
HANDLE H(PlatFile f) { return reinterpret_cast<HANDLE>(f); }
// Call it straight after the failing call: another system call, even CloseHandle, may replace the
// thread's last error.
ErrCode Last() { return static_cast<ErrCode>(GetLastError()); }
// The high half is widened before the shift, since a 32-bit value cannot be shifted by 32. High 1
// and low 2 give 4294967298.
FileTime FromFt(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
// The reverse of FromFt: the first cast keeps the low 32 bits, so 4294967298 splits into low 2 and
// high 1.
FILETIME ToFt(FileTime t) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}
SYSTEMTIME ToSt(const PlatLocalTime& t) {
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    st.wMilliseconds = static_cast<WORD>(t.milliseconds);
    return st;
}
}

// Writes `*out` only on success. A share value other than PLAT_SHARE_READ_WRITE opens the file
// exclusively, and a disposition other than the two creating ones needs an existing file. The
// fault checks come first, so a simulated failure leaves the disk untouched.
ErrCode PlatOpenFile(const char* path, int access, int share, int disposition, PlatFile* out) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_OPEN, path)) return fault;
    // A fault point of its own lets opening for writing fail while opening for reading still
    // works.
    if (access & PLAT_ACCESS_WRITE)
        if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_OPEN_WRITE, path)) return fault;
    DWORD acc = 0;
    if (access & PLAT_ACCESS_READ) acc |= GENERIC_READ;
    if (access & PLAT_ACCESS_WRITE) acc |= GENERIC_WRITE;
    if (!acc || access > PLAT_ACCESS_READ_WRITE) return ERR_INVALID_PARAMETER;
    DWORD shr = share == PLAT_SHARE_READ_WRITE ? (FILE_SHARE_READ | FILE_SHARE_WRITE) : 0;
    DWORD disp = disposition == PLAT_CREATE_NEW ? CREATE_NEW
               : disposition == PLAT_CREATE_ALWAYS ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h = CreateFileA(path, acc, shr, nullptr, disp, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Last();
    *out = reinterpret_cast<PlatFile>(h);
    // Later records of writes, flushes and closing pass only the handle, so the path has to be
    // given here.
    PlatRecordOpen(*out, path);
    return 0;
}

// Recorded before closing: once closed, the same handle value may be given out for another file,
// and a late record would hit that one.
ErrCode PlatCloseFile(PlatFile f) {
    PlatRecordClose(f);
    return CloseHandle(H(f)) ? 0 : Last();
}

// Reaching the end of the file is no error: the answer is 0 with `*done` at 0 or below `count`, so
// callers must look at both.
ErrCode PlatReadFile(PlatFile f, void* buffer, uint32_t count, uint32_t* done) {
    DWORD n = 0;
    BOOL ok = ReadFile(H(f), buffer, count, &n, nullptr);
    *done = n;
    return ok ? 0 : Last();
}

ErrCode PlatWriteFile(PlatFile f, const void* buffer, uint32_t count, uint32_t* done) {
    *done = 0;
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_WRITE, nullptr)) return fault;
    // Recorded before the attempt, so a write that then fails or stops short is on record too.
    PlatRecordWrite(f);
    DWORD n = 0;
    BOOL ok = WriteFile(H(f), buffer, count, &n, nullptr);
    *done = n;
    return ok ? 0 : Last();
}

// `offset` is signed: in a file of 100 bytes, -10 from the end gives position 90. A target before
// the start fails, while one past the end is allowed and does not make the file grow by itself.
// `newPosition` may be null.
ErrCode PlatSeekFile(PlatFile f, int64_t offset, int whence, int64_t* newPosition) {
    if (whence < PLAT_SEEK_SET || whence > PLAT_SEEK_END) return ERR_INVALID_PARAMETER;
    LARGE_INTEGER dist, pos;
    dist.QuadPart = offset;
    DWORD method = whence == PLAT_SEEK_SET ? FILE_BEGIN : whence == PLAT_SEEK_CUR ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(H(f), dist, &pos, method)) return Last();
    if (newPosition) *newPosition = pos.QuadPart;
    return 0;
}

// Cuts or extends the file at its current position, so seek there first.
ErrCode PlatSetEndOfFile(PlatFile f) { return SetEndOfFile(H(f)) ? 0 : Last(); }
ErrCode PlatFlushFile(PlatFile f) {
    if (!FlushFileBuffers(H(f))) return Last();
    // Recorded only after success, so a failed flush never looks like data that reached the disk.
    PlatRecordFlush(f);
    return 0;
}

ErrCode PlatGetFileTimes(PlatFile f, FileTime* creation, FileTime* lastWrite) {
    FILETIME c, a, w;
    if (!GetFileTime(H(f), &c, &a, &w)) return Last();
    if (creation) *creation = FromFt(c);
    if (lastWrite) *lastWrite = FromFt(w);
    return 0;
}

// A null time is passed on as null, which leaves that time as it was. The last access time is
// never set.
ErrCode PlatSetFileTimes(PlatFile f, const FileTime* creation, const FileTime* lastWrite) {
    FILETIME c, w;
    if (creation) c = ToFt(*creation);
    if (lastWrite) w = ToFt(*lastWrite);
    return SetFileTime(H(f), creation ? &c : nullptr, nullptr, lastWrite ? &w : nullptr) ? 0 : Last();
}

// The system's bits are handed out untranslated, so the PLAT_ATTR_ constants must equal them;
// PlatTakeLock tests one of them.
ErrCode PlatGetAttributes(const char* path, uint32_t* attributes) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return Last();
    *attributes = a;
    return 0;
}

// One query answers both, so the attributes and the time belong together. It needs no handle from
// the caller.
ErrCode PlatGetAttributesAndLastWrite(const char* path, uint32_t* attributes, FileTime* lastWrite) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return Last();
    *attributes = data.dwFileAttributes;
    *lastWrite = FromFt(data.ftLastWriteTime);
    return 0;
}

ErrCode PlatDeleteFile(const char* path) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_DELETE, path)) return fault;
    return DeleteFileA(path) ? 0 : Last();
}

ErrCode PlatCopyFile(const char* from, const char* to, bool failIfExists) {
    return CopyFileA(from, to, failIfExists) ? 0 : Last();
}

// An existing target makes this fail, as no replacing is asked for. Between volumes the system
// copies and then deletes, so such a move is not one indivisible step. Write-through holds the
// return until the move is on disk.
ErrCode PlatMoveFile(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE, from)) return fault;
    if (!MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) return Last();
    PlatRecordFileCall("name", from, to);
    return 0;
}

// Differs from PlatMoveFile in having its own fault point, no write-through and no record, so the
// new name may still be only in the cache on return.
ErrCode PlatMoveFilePlain(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE_PLAIN, from)) return fault;
    return MoveFileA(from, to) ? 0 : Last();
}

// Flushes the contents of `from` before renaming it over `to`; in the other order a crash could
// leave `to` naming data that never reached the disk. Copying is not allowed, so both paths must
// be on one volume.
ErrCode PlatReplaceAtomic(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE, from)) return fault;
    // No sharing: this fails while anyone still has `from` open, so the caller must close its own
    // handle first. Flushing needs the write access.
    HANDLE h = CreateFileA(from, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Last();
    BOOL flushed = FlushFileBuffers(h);
    // Taken before CloseHandle can replace the last error.
    ErrCode err = flushed ? 0 : Last();
    CloseHandle(h);
    if (err) return err;
    PlatRecordFileCall("flush", from);
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        PlatRecordFileCall("name", from, to);
        return 0;
    }
    err = Last();
    // A target that another opener holds answers "access denied"; name it as
    // the sharing violation it is, as every other file operation does.
    if (err == ERR_ACCESS_DENIED) {
        // Only a sharing violation from this trial open changes the answer. A read-only target,
        // for example, opens for reading, so its "access denied" stands.
        HANDLE t = CreateFileA(to, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (t != INVALID_HANDLE_VALUE) CloseHandle(t);
        else if (GetLastError() == ERROR_SHARING_VIOLATION) err = ERR_SHARING_VIOLATION;
    }
    return err;
}

// Creates only the last folder of the path: a missing parent or an existing folder is an error.
ErrCode PlatCreateDirectory(const char* path) { return CreateDirectoryA(path, nullptr) ? 0 : Last(); }
ErrCode PlatRemoveDirectory(const char* path) { return RemoveDirectoryA(path) ? 0 : Last(); }

// The system does not check that the folder exists or can be written to.
ErrCode PlatGetTempDirectory(std::string* out) {
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n > sizeof buf) return Last();
    *out = std::string(buf, n);
    return 0;
}

// Passing 0 as the number makes the system pick a free name and create an empty file under it.
// That file stays, and deleting it is up to the caller.
ErrCode PlatGetTempFileName(const char* dir, const char* prefix, std::string* out) {
    char pre[16] = {};
    const char* end = prefix ? prefix : "";
    const char* start = end;
    // Steps by whole characters, so a double-byte one is never cut in half. Three of them take at
    // most 6 bytes, and the zero-filled `pre` supplies the terminator.
    for (int i = 0; i < 3 && *end; ++i) end = CharNextA(end);
    memcpy(pre, start, static_cast<size_t>(end - start) < sizeof pre ? end - start : sizeof pre - 1);
    char buf[MAX_PATH];
    // Cleared so that the value read after the call cannot be left over from an earlier one.
    SetLastError(0);
    if (!GetTempFileNameA(dir, pre, 0, buf)) return Last();
    // Wine answers a number even when it could not create the file (a folder
    // that cannot be written): only a file that is there counts.
    DWORD refused = GetLastError();
    // `refused` was saved above because this check sets the last error itself. ERROR_FILE_EXISTS
    // only means that a tried name was taken, so it and 0 give way to "access denied".
    if (GetFileAttributesA(buf) == INVALID_FILE_ATTRIBUTES)
        return refused != 0 && refused != ERROR_FILE_EXISTS ? static_cast<ErrCode>(refused) : ERR_ACCESS_DENIED;
    *out = buf;
    return 0;
}

ErrCode PlatGetModulePath(std::string* out) {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return Last();
    *out = std::string(buf, n);
    return 0;
}

int PlatGetDriveType(const char* root) { return static_cast<int>(GetDriveTypeA(root)); }

// The bytes available to the calling user, which a disk quota can make smaller than the volume's
// free space.
ErrCode PlatGetFreeSpace(const char* root, uint64_t* freeBytes) {
    ULARGE_INTEGER avail;
    if (!GetDiskFreeSpaceExA(root, &avail, nullptr, nullptr)) return Last();
    *freeBytes = avail.QuadPart;
    return 0;
}

// The limit for one name between separators, not for a whole path; 255 on NTFS, for example.
ErrCode PlatGetMaxComponentLength(const char* root, uint32_t* length) {
    DWORD maxLen = 0, flags = 0;
    if (!GetVolumeInformationA(root, nullptr, 0, nullptr, &maxLen, &flags, nullptr, 0)) return Last();
    *length = maxLen;
    return 0;
}

// UTC in steps of 100 nanoseconds. SYSTEMTIME stops at milliseconds, so the result is a multiple
// of 10000.
FileTime PlatCurrentFileTime() {
    SYSTEMTIME st;
    FILETIME ft;
    GetSystemTime(&st);
    SystemTimeToFileTime(&st, &ft);
    return FromFt(ft);
}

// Applies the offset from UTC in force now, not the one in force at `utc`. `*out` is untouched on
// failure.
ErrCode PlatFileTimeToLocal(FileTime utc, PlatLocalTime* out) {
    FILETIME ft = ToFt(utc), local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) return Last();
    out->year = st.wYear;
    out->month = st.wMonth;
    out->day = st.wDay;
    out->dayOfWeek = st.wDayOfWeek;
    out->hour = st.wHour;
    out->minute = st.wMinute;
    out->second = st.wSecond;
    out->milliseconds = st.wMilliseconds;
    return 0;
}

std::string PlatFormatDate(const PlatLocalTime& t, bool longFormat) {
    SYSTEMTIME st = ToSt(t);
    char buf[128];
    // The count includes the terminating zero: a text of 8 characters answers 9, hence `n - 1`
    // below. A failure answers 0 and gives an empty string.
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, longFormat ? DATE_LONGDATE : DATE_SHORTDATE, &st, nullptr, buf,
                           sizeof buf);
    return n > 0 ? std::string(buf, n - 1) : std::string();
}

std::string PlatFormatTime(const PlatLocalTime& t, bool withSeconds) {
    SYSTEMTIME st = ToSt(t);
    char buf[64];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, withSeconds ? 0 : TIME_NOSECONDS, &st, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf, n - 1) : std::string();
}

// Wraps to 0 after about 49.7 days, so measure spans by unsigned subtraction: from 0xFFFFFFFB to 5
// is 10 milliseconds.
uint32_t PlatTickCount() { return GetTickCount(); }

// Converts in two passes, the first only to measure. With -1 as length the terminator is counted:
// "abc" measures 4 and is trimmed to 3. The cast to wchar_t works because it has 16 bits on
// Windows.
std::u16string PlatNarrowToWide(const char* text) {
    if (!text || !*text) return std::u16string();
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return std::u16string();
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(&out[0]), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Stops at `length` units or the first zero, so `text` need not be terminated. Characters missing
// from the code page are replaced without notice. The explicit length leaves no terminator in the
// count, so nothing is trimmed here.
std::string PlatWideToNarrow(const char16_t* text, size_t length) {
    size_t len = 0;
    while (len < length && text[len]) ++len;
    if (len == 0) return std::string();
    const wchar_t* w = reinterpret_cast<const wchar_t*>(text);
    int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(len), &out[0], n, nullptr, nullptr);
    return out;
}

// At the terminating zero it returns `p` itself, so a loop must test for the zero.
const char* PlatCharNext(const char* p) { return CharNextA(p); }
// Needs `start` because a byte's role in a double-byte text only shows from the front. At `start`
// it stays there.
const char* PlatCharPrev(const char* start, const char* p) { return CharPrevA(start, p); }

// Tells whether the bytes are valid in the ANSI code page. With one byte per character, or when
// the code page cannot be queried, the answer is true without a look at the text.
bool PlatIsNarrowText(const char* text, size_t length) {
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize <= 1 || length == 0) return true;
    // Whole calls of at most 1 MiB, each ending on a character boundary.
    const size_t kPiece = 1 << 20;
    size_t done = 0;
    while (done < length) {
        size_t piece = length - done;
        if (piece > kPiece) {
            piece = kPiece;
            // Lead bytes can also be trail bytes: count the lead run before the cut.
            size_t run = 0;
            while (run < piece && IsDBCSLeadByte(static_cast<BYTE>(text[done + piece - 1 - run]))) ++run;
            // The byte before the run ends a character, so the run pairs up from its front. In a
            // run of 3 the third byte starts a character whose trail byte lies past the cut, so it
            // moves to the next piece; a run of 2 is whole.
            if (run % 2) --piece;
        }
        // The flag makes an invalid sequence fail instead of being replaced. With no output buffer
        // the call only measures.
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text + done, static_cast<int>(piece), nullptr, 0) == 0)
            return false;
        done += piece;
    }
    return true;
}

void PlatSetBinaryStdout() {
    // Text already buffered must leave under the old mode; afterwards a line feed goes out as one
    // byte, without a carriage return added.
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

// Applies to the whole process: an empty drive then fails the call instead of stopping the program
// with a dialog. The former mode is dropped; use PlatSuppressErrorBoxesFor to restore it later.
void PlatSuppressErrorBoxes() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// Trims the line end and full stop, so "Access is denied." comes back without its stop and fits
// into a longer message. Codes of 0 or below, and those the system has no text for, go to the
// table.
std::string PlatErrorText(ErrCode code) {
    if (code > 0) {
        char buf[512];
        // Some system messages hold placeholders such as %1. No arguments are passed, so they must
        // be left unexpanded.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(code), 0, buf, sizeof buf, nullptr);
        while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ' || buf[n - 1] == '.')) --n;
        if (n > 0) return std::string(buf, n);
    }
    return ErrorTextFromTable(code);
}

void PlatGetVersion(int* family, int* major) {
    OSVERSIONINFOA vi;
    // The system uses the size to tell which structure it was given, so it must be set before the
    // call.
    vi.dwOSVersionInfoSize = sizeof vi;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    BOOL ok = GetVersionExA(&vi);
#pragma GCC diagnostic pop
    // Without an answer, NT 4 is assumed.
    if (!ok) { *family = PLAT_FAMILY_NT; *major = 4; return; }
    *family = vi.dwPlatformId == VER_PLATFORM_WIN32s           ? PLAT_FAMILY_WIN32S
              : vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? PLAT_FAMILY_WIN95
                                                               : PLAT_FAMILY_NT;
    *major = static_cast<int>(vi.dwMajorVersion);
}

// Compares by the user's locale, not by byte values, so a list sorted with it must be searched
// with it too.
int PlatCompareNoCase(const char* a, const char* b) { return lstrcmpiA(a, b); }

// Opens for reading and writing with no sharing and closes at once. The answer holds only for that
// moment, and a missing file is not created.
ErrCode PlatTestExclusive(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return Last();
    CloseHandle(h);
    return 0;
}

ErrCode PlatGetMountRoot(const char*, std::string*) { return ERR_NOT_SUPPORTED; }

// Returns the former mode for PlatRestoreErrorBoxes. Undo nested pairs in reverse order.
uint32_t PlatSuppressErrorBoxesFor() {
    return SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void PlatRestoreErrorBoxes(uint32_t previous) { SetErrorMode(previous); }

// Works on the text alone: the file need not exist, and a relative path is taken from the
// process's current folder.
ErrCode PlatGetFullPath(const char* path, std::string* out) {
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(path, sizeof buf, buf, nullptr);
    if (n == 0) return Last();
    // Here the call returned the size it needs and set no error, so the code is chosen here.
    if (n >= sizeof buf) return ERR_FILENAME_EXCED_RANGE;
    *out = std::string(buf, n);
    return 0;
}

// Windows writes cached data back on its own; the final flush waits for the rest.
void PlatStartWriteback(PlatFile) {}
// The limit is ignored: flushing the whole file covers at least what was asked, and PlatFlushFile
// records it.
ErrCode PlatFlushUpTo(PlatFile f, int64_t) { return PlatFlushFile(f); }

namespace {
// FILE_BASIC_INFO and GetFileInformationByHandleEx came with Windows Vista;
// older systems simply report no change time.
struct BasicInfo {
    // The system fills this by position, so the order and sizes must stay those of
    // FILE_BASIC_INFO.
    LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;
    DWORD fileAttributes;
};
typedef BOOL(WINAPI* GetInfoByHandleEx)(HANDLE, int, LPVOID, DWORD);
}

// Volume and index identify the file whatever its path, while size and change time help to show
// that it was altered. An index with high half 1 and low half 5 becomes 4294967301.
ErrCode PlatGetFileIdentity(PlatFile f, PlatFileIdentity* out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(H(f), &info)) return Last();
    out->volume = info.dwVolumeSerialNumber;
    out->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Stays 0, meaning not known, when the function is absent or its query fails; neither fails
    // the whole call.
    out->changeTime = 0;
    // Looked up once for the process: the answer cannot change while it runs,
    // and the store asks for identities at every step. Older systems have none.
    static GetInfoByHandleEx getEx = reinterpret_cast<GetInfoByHandleEx>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFileInformationByHandleEx")));
    BasicInfo basic;
    if (getEx && getEx(H(f), 0 /* FileBasicInfo */, &basic, sizeof basic))
        out->changeTime = static_cast<uint64_t>(basic.changeTime.QuadPart);
    return 0;
}

// Lists plain names of files, without sub-folders and in the order the file system gives. The list
// is emptied first, even when the call then fails. A null or empty `dir` means the current folder.
ErrCode PlatListFolder(const char* dir, std::vector<std::string>* names) {
    std::string pattern(dir && *dir ? dir : ".");
    // Keeps a path such as "C:\" from getting a second separator.
    if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    names->clear();
    // An empty drive root has not even a "." entry and answers "file not found", which is an empty
    // list. A missing folder gives another code and stays an error.
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Last();
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names->push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    // The loop ends both at the last entry and on a failure, and only the error code tells them
    // apart. It is read before FindClose can change it.
    ErrCode err = GetLastError() == ERROR_NO_MORE_FILES ? 0 : Last();
    FindClose(h);
    return err;
}

// No sharing makes the lock among Windows programs, and a lock on the owner
// lock byte, which Wine passes on to its host as a record lock, among native
// and Wine processes. A native holder unlinks its lock file before it lets
// go, so a file opened meanwhile may no longer be the one at the path: it
// holds nothing and the path is opened again. A file left by a killed holder
// is taken over whatever it holds.
namespace {
// Bounds the retries when the file keeps being replaced; after the last one the lock is reported
// as held.
const int kLockAttempts = 8;
typedef BOOL(WINAPI* SetInfoByHandle)(HANDLE, int, LPVOID, DWORD);

// Compares volume and file index, since a new file under the same path looks alike by name. Any
// failure counts as not the same, which makes PlatTakeLock try again.
bool SameFileAtPath(HANDLE held, const char* path) {
    BY_HANDLE_FILE_INFORMATION mine, named;
    if (!GetFileInformationByHandle(held, &mine)) return false;
    // No access asked: a look that the sharing mode does not refuse.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool same = GetFileInformationByHandle(h, &named) && named.dwVolumeSerialNumber == mine.dwVolumeSerialNumber &&
                named.nFileIndexHigh == mine.nFileIndexHigh && named.nFileIndexLow == mine.nFileIndexLow;
    CloseHandle(h);
    return same;
}
}

// Does not wait: a byte held by someone else is refused at once. The lock lasts until the handle
// is closed.
ErrCode PlatHoldAcrossKinds(PlatFile f) {
    if (LockFile(H(f), PLAT_OWNER_LOCK_BYTE, 0, 1, 0)) return 0;
    // Where byte locks are not offered the sharing mode alone decides.
    return GetLastError() == ERROR_LOCK_VIOLATION ? ERR_SHARING_VIOLATION : 0;
}

// The order matters: exclusive open, then the byte, then the look at the path. With the byte in
// hand a native holder has finished unlinking, so only then is the comparison conclusive.
ErrCode PlatTakeLock(const char* path, PlatFile* lock) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // DELETE access is what lets PlatReleaseLock mark the file for deletion through this same
        // handle.
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            ErrCode err = Last();
            // A lock file that is being deleted by its last holder answers "access denied".
            uint32_t attributes = 0;
            // A read-only file would be refused on every try, so its "access denied" stays, as it
            // does when the attributes cannot be read.
            if (err == ERR_ACCESS_DENIED && PlatGetAttributes(path, &attributes) == 0 &&
                !(attributes & PLAT_ATTR_READONLY))
                err = ERR_SHARING_VIOLATION;
            return err;
        }
        if (PlatHoldAcrossKinds(reinterpret_cast<PlatFile>(h)) != 0) {
            // Closed but not deleted: the file belongs to the holder.
            CloseHandle(h);
            return ERR_SHARING_VIOLATION;
        }
        if (SameFileAtPath(h, path)) {
            *lock = reinterpret_cast<PlatFile>(h);
            return 0;
        }
        CloseHandle(h);
    }
    return ERR_SHARING_VIOLATION;
}

void PlatReleaseLock(const char* path, PlatFile lock) {
    if (lock == PLAT_NO_FILE) return;
    // Marked for deletion while still held, so that nobody takes a file that
    // is about to go; older systems without the call delete it after closing.
    static SetInfoByHandle setInfo = reinterpret_cast<SetInfoByHandle>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    BOOLEAN deleteFile = TRUE;
    // The file goes when the handle is closed.
    bool marked = setInfo && setInfo(H(lock), 4 /* FileDispositionInfo */, &deleteFile, sizeof deleteFile);
    CloseHandle(H(lock));
    // Only after closing, because the lock's own handle shares nothing and would block the
    // deletion.
    if (!marked && path && *path) DeleteFileA(path);
}
