// errno to the Win32 error numbers the rest of the system speaks.
#include "posix_internal.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
struct ErrnoMapping { int posix; ErrCode win32; };

// One table: every errno the file and volume calls give that we name.
const ErrnoMapping kErrnoTable[] = {
    {ENOENT, ERR_FILE_NOT_FOUND},       // 2 (3 when the parent folder is missing too)
    {ENOTDIR, ERR_PATH_NOT_FOUND},      // 3
    {ELOOP, ERR_PATH_NOT_FOUND},        // 3
    {EMFILE, ERR_TOO_MANY_OPEN_FILES},  // 4
    {ENFILE, ERR_TOO_MANY_OPEN_FILES},  // 4
    {EACCES, ERR_ACCESS_DENIED},        // 5
    {EPERM, ERR_ACCESS_DENIED},         // 5
    {EISDIR, ERR_ACCESS_DENIED},        // 5, as CreateFile on a folder
    {EBADF, ERR_INVALID_HANDLE},        // 6
    {ENOMEM, ERR_NOT_ENOUGH_MEMORY},    // 8
    {EXDEV, ERR_NOT_SAME_DEVICE},       // 17
    {EROFS, ERR_WRITE_PROTECT},         // 19
    {ENXIO, ERR_NOT_READY},             // 21
    {ENODEV, ERR_NOT_READY},            // 21
    {EWOULDBLOCK, ERR_SHARING_VIOLATION},  // 32, a lock held by another opener
    {EBUSY, ERR_SHARING_VIOLATION},     // 32
    {EEXIST, ERR_FILE_EXISTS},          // 80
    {EINVAL, ERR_INVALID_PARAMETER},    // 87
    {ENOSPC, ERR_DISK_FULL},            // 112
    {EDQUOT, ERR_DISK_FULL},            // 112
    {EFBIG, ERR_DISK_FULL},             // 112, the volume cannot hold more of this file
    {ENOTEMPTY, ERR_DIR_NOT_EMPTY},     // 145
    {ENAMETOOLONG, ERR_FILENAME_EXCED_RANGE},  // 206
    {EIO, ERR_IO_DEVICE},               // 1117
};
}

ErrCode ErrnoToWin32(int e) {
    for (const ErrnoMapping& m : kErrnoTable)
        if (m.posix == e) return m.win32;
    return ERR_GEN_FAILURE;
}

ErrCode ErrnoToWin32ForPath(int e, const char* path) {
    if (e != ENOENT || !path) return ErrnoToWin32(e);
    // Win32 says "path not found" when a folder on the way is missing.
    std::string parent(path);
    size_t slash = parent.find_last_of('/');
    if (slash == std::string::npos) return ERR_FILE_NOT_FOUND;
    parent.resize(slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERR_PATH_NOT_FOUND;
    return ERR_FILE_NOT_FOUND;
}
