#include "replacefile.h"

#include <string>

#include "paths.h"

namespace {
// A fresh name (no file) beside `target`, from its base name.
ErrCode NameBeside(const char* target, std::string* name) {
    CKWString dir = PathDirectory(target);
    if (dir.IsEmpty()) dir = ".";
    ErrCode err = PlatGetTempFileName(dir, PathBaseName(target), name);
    if (err) return err;
    PlatDeleteFile(name->c_str());
    return 0;
}

// For systems without an atomic replace (the Windows 95 family has no
// MoveFileEx): move the old file aside, put the new one in, and move the old
// one back if that fails, all through the plain move those systems do have.
ErrCode ReplaceByMovingAside(const char* target, const char* source) {
    std::string aside;
    ErrCode err = NameBeside(target, &aside);
    if (err) return err;
    err = PlatMoveFilePlain(target, aside.c_str());
    bool hadTarget = err == 0;
    if (err && err != ERR_FILE_NOT_FOUND) return err;
    err = PlatMoveFilePlain(source, target);
    if (err) {
        if (hadTarget) PlatMoveFilePlain(aside.c_str(), target);
        return err;
    }
    if (hadTarget) PlatDeleteFile(aside.c_str());
    return 0;
}

bool NoAtomicReplace(ErrCode err) { return err == ERR_NOT_SAME_DEVICE || err == ERR_CALL_NOT_IMPLEMENTED; }
}

ErrCode ReplaceFile(const char* target, const char* source) {
    ErrCode err = PlatReplaceAtomic(source, target);
    if (err == ERR_CALL_NOT_IMPLEMENTED) return ReplaceByMovingAside(target, source);
    if (err != ERR_NOT_SAME_DEVICE) return err;
    // Another volume: bring the new file over beside the target first, so
    // that the swap itself is again one atomic step on one volume.
    std::string staged;
    err = NameBeside(target, &staged);
    if (err) return err;
    err = PlatMoveFile(source, staged.c_str());
    if (err) return err;
    err = PlatReplaceAtomic(staged.c_str(), target);
    if (NoAtomicReplace(err)) err = ReplaceByMovingAside(target, staged.c_str());
    if (err) PlatMoveFile(staged.c_str(), source);
    return err;
}
