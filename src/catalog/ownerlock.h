// Only one process at a time owns an archive folder's catalog: the program or
// one kwarc command. Two owners would each save the catalog they loaded, and
// the last save would lose the versions the other one stored. The owner holds
// a lock file in the folder for as long as it runs.
#pragma once
#include "../base/errcode.h"
#include "../base/kwstring.h"

enum KWOwnerKind { OWNER_UNKNOWN = 0, OWNER_PROGRAM = 1, OWNER_KWARC = 2 };

// Beside the catalog file; never an archive, catalog or temporary file name.
const char* const OWNER_LOCK_FILE_NAME = "Keepwrt.own";

class CKWOwnerLock {
public:
    CKWOwnerLock() = default;
    ~CKWOwnerLock() { Release(); }
    CKWOwnerLock(const CKWOwnerLock&) = delete;
    CKWOwnerLock& operator=(const CKWOwnerLock&) = delete;

    // 0 when this process owns the folder from now on (a lock held before is
    // let go first). ERR_SHARING_VIOLATION and the holder's kind while another
    // process owns it; otherwise the platform's error (ERR_ACCESS_DENIED for a read-only
    // folder). Nothing in the folder changes when the lock is refused.
    ErrCode Take(const char* archiveDirectory, KWOwnerKind kind, KWOwnerKind* holder = nullptr);
    void Release();
    bool IsHeld() const { return file_ != PLAT_NO_FILE; }
    // The kind that `Take` found holding the folder.
    static KWOwnerKind ReadHolder(const char* archiveDirectory);

private:
    CKWString path_;
    PlatFile file_ = PLAT_NO_FILE;
};

// The string table's name of an owner kind ("kwarc", "a Keepwrite program").
const char* OwnerKindName(KWOwnerKind kind);
// `pattern` with "%1" and "%2" replaced.
CKWString FillInserts(const char* pattern, const char* first, const char* second = "");
