#pragma once
#include <sys/stat.h>

#include "../platform.h"

ErrCode ErrnoToWin32(int e);
ErrCode ErrnoToWin32ForPath(int e, const char* path);

// Opens `path`, made when missing, and takes an exclusive flock on it. A
// holder removes its lock file before it lets go, so a lock taken meanwhile
// may be on a removed file and holds nothing: it is dropped and the path
// opened again, up to `attempts` times, then ERR_SHARING_VIOLATION. `locked`
// (may be null) sees each flocked descriptor before that check and answers 0,
// or the error to give up with. On success *fd is locked and *held is its file.
ErrCode LockFileAtPath(const char* path, int attempts, ErrCode (*locked)(int fd), int* fd, struct stat* held);

// Takes the record lock on PLAT_OWNER_LOCK_BYTE of `fd`: the lock Wine turns a
// Windows program's byte lock into, so that native processes and programs
// under Wine exclude each other. ERR_SHARING_VIOLATION while another holds
// it; where record locks are not offered the flock alone decides.
ErrCode RefuseIfRecordHeld(int fd);
