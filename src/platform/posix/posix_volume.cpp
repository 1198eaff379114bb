// Whether a document is closed, and which volume holds it, on POSIX.
#include "posix_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ErrCode PlatTestExclusive(const char* path) {
    // A read-only file cannot be opened for writing, not even by root here.
    struct stat st;
    if (stat(path, &st) != 0) return ErrnoToWin32ForPath(errno, path);
    if ((st.st_mode & 0222) == 0) return ERR_ACCESS_DENIED;
    int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoToWin32ForPath(errno, path);
    ErrCode err = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno == EWOULDBLOCK ? ERR_SHARING_VIOLATION : ErrnoToWin32(errno);
    } else if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
    } else {
        // Someone else has it open (EAGAIN, EBUSY), or there is no telling: a
        // file we do not own, a file system without leases. Editors take no
        // locks, so the flock proves nothing, and a file that may still be
        // open counts as open.
        err = ERR_SHARING_VIOLATION;
    }
    close(fd);
    return err;
}

ErrCode PlatGetMountRoot(const char* path, std::string* root) {
    std::string p(path ? path : "");
    if (p.empty() || p[0] != '/') return ERR_PATH_NOT_FOUND;
    struct stat st;
    // A document that is gone still has a volume: climb to what exists.
    while (stat(p.c_str(), &st) != 0) {
        size_t slash = p.find_last_of('/');
        if (slash == 0 || slash == std::string::npos) { p = "/"; break; }
        p.resize(slash);
    }
    if (stat(p.c_str(), &st) != 0) return ErrnoToWin32(errno);
    dev_t dev = st.st_dev;
    for (;;) {
        if (p == "/") break;
        size_t slash = p.find_last_of('/');
        std::string parent = slash == 0 ? "/" : p.substr(0, slash);
        struct stat pst;
        if (stat(parent.c_str(), &pst) != 0 || pst.st_dev != dev) break;
        p = parent;
    }
    if (p.back() != '/') p += '/';
    *root = p;
    return 0;
}

// POSIX never asks the user about a missing disk.
uint32_t PlatSuppressErrorBoxesFor() { return 0; }
void PlatRestoreErrorBoxes(uint32_t) {}

ErrCode PlatGetFullPath(const char* path, std::string* out) {
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    std::string p(path);
    if (p[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return ErrnoToWin32(errno);
        p = std::string(cwd) + "/" + p;
    }
    // Fold "." and ".." textually, as GetFullPathName does.
    std::string result;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            size_t slash = result.find_last_of('/');
            result.resize(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            result += "/" + part;
        }
        i = j + 1;
    }
    *out = result.empty() ? "/" : result;
    return 0;
}

void PlatStartWriteback(PlatFile f) {
#if defined(__linux__)
    sync_file_range(static_cast<int>(f), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)f;
#endif
}

ErrCode PlatFlushUpTo(PlatFile f, int64_t end) {
#if defined(__linux__)
    unsigned flags = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (end <= 0 || sync_file_range(static_cast<int>(f), 0, end, flags) == 0) return 0;
    if (errno != ENOSYS && errno != EINVAL && errno != ESPIPE) return ErrnoToWin32(errno);
#endif
    (void)end;
    return fdatasync(static_cast<int>(f)) == 0 ? 0 : ErrnoToWin32(errno);
}
