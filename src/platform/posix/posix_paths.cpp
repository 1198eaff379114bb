// Paths, folders and volumes on POSIX.
#include "posix_internal.h"
#include "../ownerlockbyte.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Counts the temporary names this process has tried. Process-wide, as the
// system's own numbering is on Win32: a later call starts past the names
// earlier calls took instead of probing them again.
uint32_t g_tempNamesTried = 0;

// Taking a lock file again after its holder removed it (LockFileAtPath).
const int kLockAttempts = 8;

// Win32 refuses to delete, move or replace a file another opener holds; so do we.
ErrCode RefuseIfHeld(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;  // the following call reports what is wrong
    ErrCode err = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) err = errno == EWOULDBLOCK ? ERR_SHARING_VIOLATION : 0;
    close(fd);
    return err;
}

std::string ParentOf(const char* path) {
    std::string p(path);
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

void SyncFolderOf(const char* path) {
    int fd = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (fsync(fd) == 0) PlatRecordFileCall("folder", ParentOf(path).c_str());
        close(fd);
    }
}

ErrCode CopyContent(const char* from, const char* to, bool failIfExists) {
    PlatFile src, dst;
    ErrCode err = PlatOpenFile(from, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &src);
    if (err) return err;
    err = PlatOpenFile(to, PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE,
                       failIfExists ? PLAT_CREATE_NEW : PLAT_CREATE_ALWAYS, &dst);
    if (err) {
        PlatCloseFile(src);
        return err;
    }
    char buffer[65536];
    for (;;) {
        uint32_t got = 0, put = 0;
        err = PlatReadFile(src, buffer, sizeof buffer, &got);
        if (err || got == 0) break;
        err = PlatWriteFile(dst, buffer, got, &put);
        if (err) break;
    }
    FileTime created, written;
    if (!err && PlatGetFileTimes(src, &created, &written) == 0) PlatSetFileTimes(dst, &created, &written);
    if (!err) err = PlatFlushFile(dst);
    PlatCloseFile(src);
    PlatCloseFile(dst);
    if (err) unlink(to);
    return err;
}
}

namespace {
uint32_t AttributesOf(const struct stat& st) {
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= PLAT_ATTR_DIRECTORY;
    // Read-only as Windows means it: no write permission at all, whoever asks.
    if ((st.st_mode & 0222) == 0) a |= PLAT_ATTR_READONLY;
    return a ? a : PLAT_ATTR_NORMAL;
}
}

ErrCode PlatGetAttributes(const char* path, uint32_t* attributes) {
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    struct stat st;
    if (stat(path, &st) != 0) return ErrnoToWin32ForPath(errno, path);
    *attributes = AttributesOf(st);
    return 0;
}

ErrCode PlatGetAttributesAndLastWrite(const char* path, uint32_t* attributes, FileTime* lastWrite) {
    if (!path || !*path) return ERR_PATH_NOT_FOUND;
    struct stat st;
    if (stat(path, &st) != 0) return ErrnoToWin32ForPath(errno, path);
    *attributes = AttributesOf(st);
    *lastWrite = FILETIME_UNIX_EPOCH + static_cast<uint64_t>(st.st_mtim.tv_sec) * FILETIME_TICKS_PER_SECOND +
                 static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
    return 0;
}

ErrCode PlatDeleteFile(const char* path) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_DELETE, path)) return fault;
    struct stat st;
    if (lstat(path, &st) != 0) return ErrnoToWin32ForPath(errno, path);
    if (S_ISDIR(st.st_mode)) return ERR_ACCESS_DENIED;
    if (ErrCode held = RefuseIfHeld(path)) return held;
    return unlink(path) == 0 ? 0 : ErrnoToWin32ForPath(errno, path);
}

ErrCode PlatCopyFile(const char* from, const char* to, bool failIfExists) {
    return CopyContent(from, to, failIfExists);
}

namespace {
// Across volumes: a copy that refuses an existing file, then the source goes.
ErrCode CopyAcross(const char* from, const char* to) {
    ErrCode err = CopyContent(from, to, true);
    if (err) return err;
    SyncFolderOf(to);
    if (unlink(from) != 0) {
        err = ErrnoToWin32(errno);
        unlink(to);  // leave the source as the one copy
        return err;
    }
    return 0;
}

// Every way here refuses a name that exists at the instant of the move, so the
// new name never takes the place of a file another process put there meanwhile.
ErrCode MoveWithoutReplacing(const char* from, const char* to) {
    struct stat st;
    if (lstat(from, &st) != 0) return ErrnoToWin32ForPath(errno, from);
    if (lstat(to, &st) == 0) return ERR_ALREADY_EXISTS;
    if (ErrCode held = RefuseIfHeld(from)) return held;
    // Tests make the volume one that offers neither of the first two ways.
    if (PlatFaultCheck(PLAT_FAULT_LINK, to) == 0) {
        if (link(from, to) == 0) {
            unlink(from);
            PlatRecordFileCall("name", from, to);
            SyncFolderOf(to);
            return 0;
        }
        if (errno == EEXIST) return ERR_ALREADY_EXISTS;
        if (errno == EXDEV) return CopyAcross(from, to);
        // No hard links (FAT, some network shares): a move that refuses to replace.
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
            PlatRecordFileCall("name", from, to);
            SyncFolderOf(to);
            return 0;
        }
        if (errno == EEXIST) return ERR_ALREADY_EXISTS;
        if (errno == EXDEV) return CopyAcross(from, to);
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return ErrnoToWin32ForPath(errno, to);
    }
    // Neither: the name is taken by an exclusive create, which refuses an
    // existing file, and the file moves over that placeholder of our own.
    int placeholder = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (placeholder < 0) return errno == EEXIST ? ERR_ALREADY_EXISTS : ErrnoToWin32ForPath(errno, to);
    close(placeholder);
    if (rename(from, to) == 0) {
        PlatRecordFileCall("name", from, to);
        SyncFolderOf(to);
        return 0;
    }
    int e = errno;
    unlink(to);
    return e == EXDEV ? CopyAcross(from, to) : ErrnoToWin32ForPath(e, to);
}
}

ErrCode PlatMoveFile(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE, from)) return fault;
    return MoveWithoutReplacing(from, to);
}

// POSIX has one move: rename, or copy and delete across volumes.
ErrCode PlatMoveFilePlain(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE_PLAIN, from)) return fault;
    return MoveWithoutReplacing(from, to);
}

ErrCode PlatReplaceAtomic(const char* from, const char* to) {
    if (ErrCode fault = PlatFaultCheck(PLAT_FAULT_MOVE, from)) return fault;
    if (ErrCode held = RefuseIfHeld(from)) return held;
    int fd = open(from, O_RDWR | O_CLOEXEC);
    if (fd < 0) return ErrnoToWin32ForPath(errno, from);
    int synced = fsync(fd);
    int e = errno;
    close(fd);
    if (synced != 0) return ErrnoToWin32(e);
    PlatRecordFileCall("flush", from);
    if (ErrCode held = RefuseIfHeld(to)) return held;
    if (rename(from, to) != 0) return ErrnoToWin32ForPath(errno, to);
    PlatRecordFileCall("name", from, to);
    SyncFolderOf(to);
    return 0;
}

ErrCode PlatCreateDirectory(const char* path) {
    if (mkdir(path, 0777) == 0) return 0;
    return errno == EEXIST ? ERR_ALREADY_EXISTS : ErrnoToWin32ForPath(errno, path);
}

ErrCode PlatRemoveDirectory(const char* path) {
    return rmdir(path) == 0 ? 0 : ErrnoToWin32ForPath(errno, path);
}

ErrCode PlatGetTempDirectory(std::string* out) {
    const char* dir = getenv("TMPDIR");
    std::string d = dir && *dir ? dir : "/tmp";
    if (d.back() != '/') d += '/';
    *out = d;
    return 0;
}

ErrCode PlatGetTempFileName(const char* dir, const char* prefix, std::string* out) {
    std::string base(dir ? dir : "");
    if (!base.empty() && base.back() != '/') base += '/';
    const char* start3 = prefix ? prefix : "";
    const char* end = start3;
    for (int i = 0; i < 3 && *end; ++i) end = PlatCharNext(end);
    base.append(start3, end - start3);
    uint32_t start = (PlatTickCount() ^ static_cast<uint32_t>(getpid()) * 2654435761u) & 0xFFFF;
    for (uint32_t i = 0; i < 0x10000; ++i) {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "%X.tmp", (start + g_tempNamesTried++) & 0xFFFF);
        std::string name = base + suffix;
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            *out = name;
            return 0;
        }
        if (errno != EEXIST) return ErrnoToWin32ForPath(errno, name.c_str());
    }
    return ERR_FILE_EXISTS;
}

ErrCode PlatGetModulePath(std::string* out) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ErrnoToWin32(errno);
    buf[n] = 0;
    *out = buf;
    return 0;
}

namespace {
// Whether the block device that holds `root` says it is removable (a USB
// stick, a card); a partition asks the disk it belongs to.
bool OnRemovableDevice(const char* root) {
#if defined(__linux__)
    struct stat st;
    if (stat(root, &st) != 0) return false;
    char base[64];
    snprintf(base, sizeof base, "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
    for (const char* file : {"/removable", "/../removable"}) {
        FILE* f = fopen((std::string(base) + file).c_str(), "re");
        if (!f) continue;
        int c = fgetc(f);
        fclose(f);
        return c == '1';
    }
#else
    (void)root;
#endif
    return false;
}
}

int PlatGetDriveType(const char* root) {
    struct statfs sf;
    if (!root || statfs(root, &sf) != 0) return PLAT_DRIVE_NO_ROOT_DIR;
    switch (static_cast<unsigned long>(sf.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x65735546:  // FUSE (sshfs and the like)
        return PLAT_DRIVE_REMOTE;
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
        return PLAT_DRIVE_CDROM;
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
        return PLAT_DRIVE_RAMDISK;
    default:
        return OnRemovableDevice(root) ? PLAT_DRIVE_REMOVABLE : PLAT_DRIVE_FIXED;
    }
}

ErrCode PlatGetFreeSpace(const char* root, uint64_t* freeBytes) {
    struct statvfs sv;
    if (!root || statvfs(root, &sv) != 0) return ErrnoToWin32ForPath(errno, root);
    *freeBytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    return 0;
}

ErrCode PlatGetMaxComponentLength(const char* root, uint32_t* length) {
    errno = 0;
    long n = root ? pathconf(root, _PC_NAME_MAX) : -1;
    if (n < 0) return errno ? ErrnoToWin32ForPath(errno, root) : ERR_NOT_SUPPORTED;
    *length = static_cast<uint32_t>(n);
    return 0;
}

ErrCode PlatListFolder(const char* dir, std::vector<std::string>* names) {
    DIR* d = opendir(dir && *dir ? dir : ".");
    if (!d) return ErrnoToWin32ForPath(errno, dir);
    std::string base(dir && *dir ? dir : ".");
    if (base.back() != '/') base += '/';
    names->clear();
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        if (stat((base + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names->push_back(e->d_name);
    }
    closedir(d);
    return 0;
}

ErrCode LockFileAtPath(const char* path, int attempts, ErrCode (*locked)(int fd), int* fd, struct stat* held) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int taken = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (taken < 0) return ErrnoToWin32ForPath(errno, path);
        if (flock(taken, LOCK_EX | LOCK_NB) != 0) {
            int e = errno;
            close(taken);
            return e == EWOULDBLOCK ? ERR_SHARING_VIOLATION : ErrnoToWin32(e);
        }
        if (ErrCode err = locked ? locked(taken) : 0) {
            close(taken);
            return err;
        }
        struct stat named;
        if (fstat(taken, held) == 0 && stat(path, &named) == 0 && held->st_dev == named.st_dev &&
            held->st_ino == named.st_ino) {
            *fd = taken;
            return 0;
        }
        close(taken);
    }
    return ERR_SHARING_VIOLATION;
}

namespace {
// 0, or errno: EAGAIN/EACCES while another process holds the byte.
int LockRecord(int fd) {
    struct flock lock = {};
    // A read-only descriptor can take only a read lock, which a writer's lock still meets.
    int mode = fcntl(fd, F_GETFL);
    lock.l_type = mode != -1 && (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(PLAT_OWNER_LOCK_BYTE);
    lock.l_len = 1;
#if defined(F_OFD_SETLK)
    // Tied to this open file, not to the process: closing another descriptor
    // of the same file elsewhere in the process does not drop it, and two
    // opens in one process exclude each other as two processes do.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno != EINVAL) return errno;
#endif
    return fcntl(fd, F_SETLK, &lock) == 0 ? 0 : errno;
}
}

ErrCode RefuseIfRecordHeld(int fd) {
    int e = LockRecord(fd);
    return e == EAGAIN || e == EACCES ? ERR_SHARING_VIOLATION : 0;
}

ErrCode PlatHoldAcrossKinds(PlatFile f) { return RefuseIfRecordHeld(static_cast<int>(f)); }

// A lock file left by a killed holder is taken over whatever it holds: only
// a live holder's lock refuses.
ErrCode PlatTakeLock(const char* path, PlatFile* lock) {
    int fd;
    struct stat held;
    ErrCode err = LockFileAtPath(path, kLockAttempts, RefuseIfRecordHeld, &fd, &held);
    if (err) return err;
    *lock = fd;
    return 0;
}

void PlatReleaseLock(const char* path, PlatFile lock) {
    if (lock == PLAT_NO_FILE) return;
    unlink(path);
    close(static_cast<int>(lock));
}
