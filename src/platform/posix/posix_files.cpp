// Files on POSIX. Exclusive use is an flock held for as long as the file is
// open: LOCK_EX for exclusive opens, LOCK_SH for shared ones, never waiting.
#include "posix_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {
// Counts in 100-ns steps and drops the rest: 1 s and 550 ns after the Unix epoch gives the epoch
// plus 10000005. Times before 1970 also come out right, because the unsigned sum wraps back.
FileTime ToFileTime(const struct timespec& ts) {
    return FILETIME_UNIX_EPOCH + static_cast<uint64_t>(ts.tv_sec) * FILETIME_TICKS_PER_SECOND + ts.tv_nsec / 100;
}

struct timespec FromFileTime(FileTime t) {
    struct timespec ts;
    const int64_t ticksPerSecond = static_cast<int64_t>(FILETIME_TICKS_PER_SECOND);
    // The unsigned difference is read as signed, so times before 1970 become negative.
    int64_t rel = static_cast<int64_t>(t - FILETIME_UNIX_EPOCH);
    int64_t secs = rel / ticksPerSecond;
    int64_t rem = rel % ticksPerSecond;
    // tv_nsec must not be negative, so a second is borrowed. One tick before 1970 gives secs 0 and
    // rem -1, which becomes secs -1 and rem 9999999, that is 999999900 ns.
    if (rem < 0) { rem += ticksPerSecond; --secs; }
    ts.tv_sec = static_cast<time_t>(secs);
    ts.tv_nsec = static_cast<long>(rem * 100);
    return ts;
}

int Fd(PlatFile f) { return static_cast<int>(f); }

// A read on a file opened only for writing (or the reverse) is "access
// denied" on Win32; POSIX says "bad descriptor" for an fd that is open.
ErrCode TransferError(int e, int fd) {
    // F_GETFD succeeds on any open descriptor, which separates a wrong access mode from a handle
    // that is really closed; the latter stays ERR_INVALID_HANDLE.
    if (e == EBADF && fcntl(fd, F_GETFD) != -1) return ERR_ACCESS_DENIED;
    return ErrnoToWin32(e);
}
}

ErrCode PlatOpenFile(const char* path, int access, int share, int disposition, PlatFile* out) {
    // Checked before the file system is touched, so an injected failure neither creates nor
    // truncates a file. An open for writing passes both checks and counts for either kind of
    // fault.
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_OPEN, path)) return fault;
    if (access & PLAT_ACCESS_WRITE)
        if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_OPEN_WRITE, path)) return fault;
    int flags = O_CLOEXEC;
    switch (access) {
    case PLAT_ACCESS_READ: flags |= O_RDONLY; break;
    case PLAT_ACCESS_WRITE: flags |= O_WRONLY; break;
    case PLAT_ACCESS_READ_WRITE: flags |= O_RDWR; break;
    default: return ERR_INVALID_PARAMETER;
    }
    // Truncation waits until the lock is held, so a refused open changes nothing.
    if (disposition == PLAT_CREATE_NEW) flags |= O_CREAT | O_EXCL;
    else if (disposition == PLAT_CREATE_ALWAYS) flags |= O_CREAT;
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    int fd = open(path, flags, 0666);
    if (fd < 0) {
        int e = errno;
        if (e == EISDIR) return ERR_ACCESS_DENIED;
        return ErrnoToWin32ForPath(e, path);
    }
    struct stat st;
    // POSIX lets a folder be opened for reading, so it has to be turned away here to match the
    // answer for write opens.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return ERR_ACCESS_DENIED;
    }
    // Shared opens coexist, while an exclusive one is refused as long as any other open holds the
    // lock, and the reverse. The lock is advisory: programs that take no flock are not held off.
    if (flock(fd, (share == PLAT_SHARE_EXCLUSIVE ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        int e = errno;
        close(fd);
        return e == EWOULDBLOCK ? ERR_SHARING_VIOLATION : ErrnoToWin32(e);
    }
    if (disposition == PLAT_CREATE_ALWAYS && ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        return ErrnoToWin32(e);
    }
    *out = fd;
    PlatRecordOpen(fd, path);
    return 0;
}

ErrCode PlatCloseFile(PlatFile f) {
    if (f == PLAT_NO_FILE) return ERR_INVALID_HANDLE;
    // The name is dropped before the close, since the system may give the same descriptor number
    // to the next open.
    PlatRecordClose(f);
    return close(Fd(f)) == 0 ? 0 : ErrnoToWin32(errno);
}

ErrCode PlatReadFile(PlatFile f, void* buffer, uint32_t count, uint32_t* done) {
    uint32_t total = 0;
    char* p = static_cast<char*>(buffer);
    while (total < count) {
        // One read may deliver less than asked, so the loop goes on until count bytes or the end
        // of the file.
        ssize_t n = read(Fd(f), p + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            *done = total;
            return TransferError(errno, Fd(f));
        }
        // The end of the file is not an error: the answer is 0 with done below count, possibly 0.
        if (n == 0) break;
        total += static_cast<uint32_t>(n);
    }
    *done = total;
    return 0;
}

ErrCode PlatWriteFile(PlatFile f, const void* buffer, uint32_t count, uint32_t* done) {
    *done = 0;
    // There is no path to match here, so only a fault armed with an empty path part hits writes.
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_WRITE, nullptr)) return fault;
    PlatRecordWrite(f);
    uint32_t total = 0;
    const char* p = static_cast<const char*>(buffer);
    while (total < count) {
        // A write may take only part of the data: of 100 bytes 60 may go first and 40 in the next
        // round. If a later round fails, done tells how much was already written.
        ssize_t n = write(Fd(f), p + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            *done = total;
            return TransferError(errno, Fd(f));
        }
        total += static_cast<uint32_t>(n);
    }
    *done = total;
    return 0;
}

ErrCode PlatSeekFile(PlatFile f, int64_t offset, int whence, int64_t* newPosition) {
    int w = whence == PLAT_SEEK_SET ? SEEK_SET : whence == PLAT_SEEK_CUR ? SEEK_CUR : SEEK_END;
    if (whence < PLAT_SEEK_SET || whence > PLAT_SEEK_END) return ERR_INVALID_PARAMETER;
    off_t pos = lseek(Fd(f), static_cast<off_t>(offset), w);
    // whence is known to be valid by now, so EINVAL means that the resulting position would be
    // negative.
    if (pos < 0) return errno == EINVAL ? ERR_NEGATIVE_SEEK : ErrnoToWin32(errno);
    if (newPosition) *newPosition = pos;
    return 0;
}

ErrCode PlatSetEndOfFile(PlatFile f) {
    // Seeking by 0 only reads the current position. The file is cut there, or extended with zeros
    // when the position lies past its end.
    off_t pos = lseek(Fd(f), 0, SEEK_CUR);
    if (pos < 0) return ErrnoToWin32(errno);
    return ftruncate(Fd(f), pos) == 0 ? 0 : ErrnoToWin32(errno);
}

ErrCode PlatFlushFile(PlatFile f) {
    // Logged only after fsync succeeded, so a failed flush leaves no entry; a write is logged
    // before it is tried.
    if (fsync(Fd(f)) != 0) return ErrnoToWin32(errno);
    PlatRecordFlush(f);
    return 0;
}

ErrCode PlatGetFileTimes(PlatFile f, FileTime* creation, FileTime* lastWrite) {
    struct stat st;
    if (fstat(Fd(f), &st) != 0) return ErrnoToWin32(errno);
    if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
    // The last-write time stands in for the creation time wherever the system or the file system
    // cannot tell it.
    if (creation) {
        *creation = ToFileTime(st.st_mtim);
#if defined(__linux__) && defined(SYS_statx) && defined(STATX_BTIME)
        struct statx sx;
        // statx can succeed without supplying a birth time, so the mask has to confirm that the
        // field was filled.
        if (statx(Fd(f), "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
            struct timespec ts = {static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)};
            *creation = ToFileTime(ts);
        }
#endif
    }
    return 0;
}

ErrCode PlatSetFileTimes(PlatFile f, const FileTime* creation, const FileTime* lastWrite) {
    (void)creation;  // POSIX file systems keep no settable creation time
    struct timespec ts[2];
    // The first element is the access time, which is left alone. With no lastWrite the second is
    // omitted too and neither time changes.
    ts[0].tv_nsec = UTIME_OMIT;
    ts[0].tv_sec = 0;
    if (lastWrite) ts[1] = FromFileTime(*lastWrite);
    else { ts[1].tv_sec = 0; ts[1].tv_nsec = UTIME_OMIT; }
    return futimens(Fd(f), ts) == 0 ? 0 : ErrnoToWin32(errno);
}

ErrCode PlatGetFileIdentity(PlatFile f, PlatFileIdentity* out) {
    struct stat st;
    if (fstat(Fd(f), &st) != 0) return ErrnoToWin32(errno);
    // An inode number can be used again after its file is deleted, so device and index alone do
    // not prove that it is still the same file.
    out->volume = static_cast<uint64_t>(st.st_dev);
    out->index = static_cast<uint64_t>(st.st_ino);
    out->size = static_cast<uint64_t>(st.st_size);
    out->changeTime = ToFileTime(st.st_ctim);
    return 0;
}
