// The owner lock on POSIX: an flock on the lock file, which the kernel drops
// with the process. The file is removed while the lock is still held, and a
// taker checks that the file it locked is still the one at the path, so two
// takers never hold locks on two different files of the same name. A record
// lock on one byte far past the note is held as well: that is the lock Wine
// turns a Windows program's byte lock into, so a native process and one under
// Wine exclude each other too.
#include "posix_internal.h"
#include "../ownerlockbyte.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Taking the lock file again after another holder removed it; without another
// holder the first attempt takes it.
const int kOwnerLockAttempts = 100;
}

ErrCode PlatTakeOwnerLock(const char* path, const std::string& note, PlatFile* out) {
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    int fd;
    struct stat held;
    ErrCode err = LockFileAtPath(path, kOwnerLockAttempts, RefuseIfRecordHeld, &fd, &held);
    if (err) return err;
    if (ftruncate(fd, 0) != 0) err = ErrnoToWin32(errno);
    if (!err && !note.empty() && pwrite(fd, note.data(), note.size(), 0) != static_cast<ssize_t>(note.size()))
        err = ErrnoToWin32(errno);
    if (err) {
        unlink(path);
        close(fd);
        return err;
    }
    *out = fd;
    return 0;
}

void PlatReleaseOwnerLock(const char* path, PlatFile lock) {
    if (lock == PLAT_NO_FILE) return;
    if (path && *path) unlink(path);
    close(static_cast<int>(lock));
}

ErrCode PlatReadOwnerNote(const char* path, std::string* note) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoToWin32ForPath(errno, path);
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    int e = errno;
    close(fd);
    if (n < 0) return ErrnoToWin32(e);
    note->assign(buffer, static_cast<size_t>(n));
    return 0;
}
