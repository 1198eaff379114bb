#include "jobfiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../base/paths.h"
#include "../base/strings.h"
#include "../delta/filelayer.h"
#include "../resources/kwstrings.h"
#include "archivefile.h"

namespace {
bool SameState(const PlatFileIdentity& a, const PlatFileIdentity& b) {
    return a.volume == b.volume && a.index == b.index && a.size == b.size && a.changeTime == b.changeTime;
}
}

ErrCode ReadDocumentState(const char* documentPath, DocumentState* state) {
    PlatFile document;
    ErrCode err = PlatOpenFile(documentPath, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &document);
    if (err) return err;
    DocumentState read;
    err = PlatGetFileTimes(document, &read.creation, &read.lastWrite);
    if (!err) err = PlatGetFileIdentity(document, &read.identity);
    PlatCloseFile(document);
    if (err) return err;
    *state = read;
    return 0;
}

ErrCode MakeTempFile(const char* directory, const char* nameSource, CKWString* path) {
    // Up to three characters of the source's base name, whole, then four
    // hexadecimal digits and our own extension: made only by an exclusive
    // create, so an existing file is never taken or touched.
    const char* base = PathFileName(nameSource ? nameSource : "");
    std::string prefix;
    int chars = 0;
    for (const char* p = base; *p && *p != '.' && chars < 3; ++chars) {
        const char* after = PlatCharNext(p);
        prefix.append(p, static_cast<size_t>(after - p));
        p = after;
    }
    // Process-wide, as the system's temporary names are: a later call starts
    // past the names earlier calls took.
    static uint32_t next = 0;
    if (!next) next = PlatTickCount() * 2654435761u;
    for (int tried = 0; tried < 0x10000; ++tried) {
        char digits[8];
        snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(next++ & 0xFFFF));
        CKWString candidate(directory);
        AppendPathComponent(&candidate, (prefix + digits + JOB_FILE_EXTENSION).c_str());
        if (candidate.IsEmpty()) return ERR_NOT_ENOUGH_MEMORY;
        PlatFile made;
        ErrCode err = PlatOpenFile(candidate, PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_NEW, &made);
        if (err == ERR_FILE_EXISTS || err == ERR_ALREADY_EXISTS) continue;
        if (err) return err;
        PlatCloseFile(made);
        *path = candidate;
        return 0;
    }
    return ERR_FILE_EXISTS;
}

ErrCode OpenOwnFile(const char* path, int access, PlatFile* file) {
    PlatFile opened;
    ErrCode err = PlatOpenFile(path, access, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &opened);
    if (err) return err;
    // Held for the other kind too (a native process, or a program under Wine).
    if ((err = PlatHoldAcrossKinds(opened)) != 0) {
        PlatCloseFile(opened);
        return err;
    }
    *file = opened;
    return 0;
}

ErrCode CKWDocumentCopy::Begin(const char* directory, const char* documentPath, CKWString* tempPath,
                               PlatFile* tempFile) {
    position = 0;
    DocumentState read;
    ErrCode err = ReadDocumentState(documentPath, &read);
    if (!err) err = MakeTempFile(directory, documentPath, tempPath);
    if (!err) err = OpenOwnFile(*tempPath, PLAT_ACCESS_READ_WRITE, tempFile);
    if (!err) captured = read;
    return err;
}

ErrCode CKWDocumentCopy::CopyNextChunk(const char* documentPath, PlatFile target, bool* ended) {
    *ended = false;
    PlatFile document;
    ErrCode err = PlatOpenFile(documentPath, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &document);
    if (err) return err;
    err = PlatSeekFile(document, position, PLAT_SEEK_SET, nullptr);
    if (!err) {
        int copied = CopyChunk(document, target, &err);
        if (!err) {
            *ended = !copied;
            FileTime created, written;
            PlatFileIdentity now;
            err = PlatGetFileTimes(document, &created, &written);
            if (!err) err = PlatGetFileIdentity(document, &now);
            if (!err && (written != captured.lastWrite || !SameState(now, captured.identity))) {
                err = KW_FAILED;
                *ended = true;
            }
        }
        int64_t now = 0;
        if (!err && (PlatSeekFile(document, 0, PLAT_SEEK_CUR, &now) != 0 || now < 0 || now > UINT32_MAX))
            err = KW_FAILED;
        if (!err) position = static_cast<uint32_t>(now);
    }
    PlatCloseFile(document);
    return err;
}

ErrCode SetFileTimesByPath(const char* path, FileTime creation, FileTime lastWrite) {
    PlatFile file;
    ErrCode err = OpenOwnFile(path, PLAT_ACCESS_READ_WRITE, &file);
    if (err) return err;
    err = PlatSetFileTimes(file, &creation, &lastWrite);
    ErrCode closed = PlatCloseFile(file);
    return err ? err : closed;
}

void CloseIfOpen(PlatFile* file) {
    if (*file == PLAT_NO_FILE) return;
    PlatCloseFile(*file);
    *file = PLAT_NO_FILE;
}

void DeleteIfNamed(CKWString* path) {
    if (path->IsEmpty()) return;
    ErrCode err = PlatDeleteFile(*path);
    // A file that could not be deleted keeps its name, so a later try can still remove it.
    if (err == 0 || err == ERR_FILE_NOT_FOUND || err == ERR_PATH_NOT_FOUND) path->Clear();
}

ErrCode WriteBackPiece(PlatFile file, int64_t* flushedTo) {
    int64_t end = 0;
    ErrCode err = PlatSeekFile(file, 0, PLAT_SEEK_CUR, &end);
    if (!err && end - *flushedTo >= WRITEBACK_PIECE) {
        err = PlatFlushUpTo(file, end);
        if (!err) *flushedTo = end;
    }
    PlatStartWriteback(file);
    return err;
}

namespace {
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Deletes a file that nobody holds; one held by a running job, of either
// kind, stays.
void DeleteIfUnheld(const char* path) {
    PlatFile file;
    if (OpenOwnFile(path, PLAT_ACCESS_READ_WRITE, &file) != 0) return;
    PlatCloseFile(file);
    PlatDeleteFile(path);  // refused, too, if someone has opened it meanwhile
}
}

bool IsJobFileName(const char* name) {
    const char* extension = PathExtension(name);
    if (!EqualNoCase(extension, JOB_FILE_EXTENSION) || extension - name < 4) return false;
    for (const char* h = extension - 4; h < extension; ++h)
        if (!IsHexDigit(*h)) return false;
    // At most three whole characters in front of the digits.
    int prefixChars = 0;
    for (const char* p = name; p < extension - 4; p = PlatCharNext(p)) ++prefixChars;
    return prefixChars <= 3;
}

void RemoveStaleJobFiles(const char* directory, const char* prefix) {
    std::vector<std::string> names;
    if (!directory || !*directory || PlatListFolder(directory, &names) != 0) return;
    for (const std::string& name : names) {
        // Lock files are the archive folder's alone.
        bool lock = !prefix && EqualNoCase(PathExtension(name.c_str()), ARCHIVE_LOCK_EXTENSION);
        if (!lock && !IsJobFileName(name.c_str())) continue;
        if (prefix && PlatCompareNoCase(name.substr(0, strlen(prefix)).c_str(), prefix) != 0) continue;
        CKWString path(directory);
        AppendPathComponent(&path, name.c_str());
        if (!lock) {
            DeleteIfUnheld(path);
            continue;
        }
        // A lock file is only ours beside the archive it guards.
        CKWString archive(path.Get(), static_cast<size_t>(PathExtension(path) - path.Get()));
        uint32_t attributes = 0;
        if (!archive.Append(ARCHIVE_EXTENSION) || PlatGetAttributes(archive, &attributes) != 0) continue;
        // Taking a lock that nobody holds and letting it go removes its file.
        PlatFile taken;
        if (PlatTakeLock(path, &taken) == 0) PlatReleaseLock(path, taken);
    }
}
