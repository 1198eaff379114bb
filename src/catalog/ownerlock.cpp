/*
 * Takes, reads and releases the lock file that marks an archive folder as owned, and supplies text
 * helpers for messages. Take writes a note of the owner's kind, and ReadHolder turns that note
 * back into a kind when another process is in the way. A taken lock stays with the object until
 * Release, which Take also runs first.
 */
#include "ownerlock.h"

#include <cstdio>
#include <string>

#include "../archive/jobfiles.h"
#include "../base/paths.h"
#include "../base/strings.h"
#include "../resources/kwstrings.h"

namespace {
// Indexed by KWOwnerKind. Take writes these texts and ReadHolder compares against them, so a
// change here affects both.
const char* const kNotes[] = {"", "Keepwrite", "kwarc"};

CKWString LockPath(const char* archiveDirectory) {
    CKWString path(archiveDirectory);
    AppendPathComponent(&path, OWNER_LOCK_FILE_NAME);
    return path;
}
}

ErrCode CKWOwnerLock::Take(const char* archiveDirectory, KWOwnerKind kind, KWOwnerKind* holder) {
    Release();
    if (holder) *holder = OWNER_UNKNOWN;
    CKWString path = LockPath(archiveDirectory);
    char note[64];
    snprintf(note, sizeof note, "%s\r\n", kNotes[kind == OWNER_PROGRAM || kind == OWNER_KWARC ? kind : 0]);
    PlatFile file = PLAT_NO_FILE;
    ErrCode err = PlatTakeOwnerLock(path, note, &file);
    // Either refusal means another holder, so callers need to test for one code only.
    if (err == ERR_SHARING_VIOLATION || err == ERR_LOCK_VIOLATION) {
        if (holder) *holder = ReadHolder(archiveDirectory);
        return ERR_SHARING_VIOLATION;
    }
    if (err) return err;
    path_ = path;
    file_ = file;
    // What killed jobs and writers left is removed once the folder is ours,
    // and only then: no other owner's job can be running in it.
    RemoveStaleJobFiles(archiveDirectory);
    return 0;
}

void CKWOwnerLock::Release() {
    if (file_ == PLAT_NO_FILE) return;
    PlatReleaseOwnerLock(path_, file_);
    file_ = PLAT_NO_FILE;
    path_.Clear();
}

KWOwnerKind CKWOwnerLock::ReadHolder(const char* archiveDirectory) {
    std::string note;
    if (PlatReadOwnerNote(LockPath(archiveDirectory), &note) != 0) return OWNER_UNKNOWN;
    // Only the text before the first line break counts: "kwarc\r\n" compares as "kwarc" and gives
    // OWNER_KWARC.
    for (int kind : {OWNER_PROGRAM, OWNER_KWARC})
        if (note.compare(0, note.find_first_of("\r\n"), kNotes[kind]) == 0) return static_cast<KWOwnerKind>(kind);
    return OWNER_UNKNOWN;
}

const char* OwnerKindName(KWOwnerKind kind) {
    switch (kind) {
    case OWNER_PROGRAM: return KWLoadString(IDS_OWNER_PROGRAM);
    case OWNER_KWARC: return KWLoadString(IDS_OWNER_KWARC);
    default: return KWLoadString(IDS_OWNER_OTHER);
    }
}

CKWString FillInserts(const char* pattern, const char* first, const char* second) {
    std::string text(pattern ? pattern : "");
    const char* inserts[] = {first ? first : "", second ? second : ""};
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at)) {
        char digit = text[at + 1];
        if (digit == '1' || digit == '2') {
            const char* insert = inserts[digit - '1'];
            text.replace(at, 2, insert);
            // Steps past the inserted text, so that a "%2" inside `first` is not replaced in turn:
            // "%1" with "a%2" gives "a%2".
            at += std::string(insert).size();
        } else {
            at += 1;
        }
    }
    return CKWString(text.c_str());
}
