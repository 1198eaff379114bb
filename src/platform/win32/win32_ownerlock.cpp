// The owner lock on Win32: the lock file open for writing with only reading
// shared, so no other process can open it for writing until the handle is
// closed, which the system does when the process ends. One byte far past the
// note is locked as well, which Wine passes on to its host as a record lock,
// so that a native kwarc and the program under Wine exclude each other too.
#include <windows.h>

#include "../ownerlockbyte.h"
#include "../platform.h"

ErrCode PlatTakeOwnerLock(const char* path, const std::string& note, PlatFile* out) {
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<ErrCode>(GetLastError());
    // Where byte locks are not offered the sharing mode alone decides.
    if (PlatHoldAcrossKinds(reinterpret_cast<PlatFile>(h)) != 0) {
        CloseHandle(h);
        return ERR_SHARING_VIOLATION;
    }
    DWORD written = 0;
    bool ok = SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(h) &&
              (note.empty() || (WriteFile(h, note.data(), static_cast<DWORD>(note.size()), &written, nullptr) &&
                                written == note.size()));
    if (!ok) {
        ErrCode err = static_cast<ErrCode>(GetLastError());
        CloseHandle(h);
        DeleteFileA(path);
        return err ? err : ERR_DISK_FULL;
    }
    *out = reinterpret_cast<PlatFile>(h);
    return 0;
}

void PlatReleaseOwnerLock(const char* path, PlatFile lock) {
    if (lock == PLAT_NO_FILE) return;
    CloseHandle(reinterpret_cast<HANDLE>(lock));
    // Refused while another process has it open: then it is theirs to remove.
    if (path && *path) DeleteFileA(path);
}

ErrCode PlatReadOwnerNote(const char* path, std::string* note) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<ErrCode>(GetLastError());
    char buffer[256];
    DWORD n = 0;
    BOOL ok = ReadFile(h, buffer, sizeof buffer, &n, nullptr);
    ErrCode err = ok ? 0 : static_cast<ErrCode>(GetLastError());
    CloseHandle(h);
    if (err) return err;
    note->assign(buffer, n);
    return 0;
}
