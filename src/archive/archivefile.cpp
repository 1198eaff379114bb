/*
 * Creates and names archive files, reads and changes the fixed fields of their headers, and writes
 * the segment headers behind them. A segment is written in two steps: WriteSegmentHeader stores a
 * header of length 0 and leaves the segment's start in the caller's header, the caller adds the
 * content, and FinishSegment turns that start into the real length on disk. Changes in place to
 * the document path, the settings or the deleted flag hold a CKWArchiveLock, a lock file beside
 * the archive. The two segment-writing functions take no lock themselves.
 */
#include "archivefile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../base/paths.h"
#include "../base/stream.h"

namespace {
// Each of these becomes an underscore: "a b.c" turns into "a_b_c".
const char* const kReplacedInArchiveNames = " .+,;=[]";
// Serves as padding for the archive header and as the pattern for an all-zero start, so neither
// the padding nor SEGMENT_HEADER_SIZE may exceed its size.
const uint8_t kZeros[ARCHIVE_HEADER_SIZE] = {};

// Converts narrow text into a zero-filled UTF-16 field of `units` units, the
// terminator included; longer text is cut.
void FillWideField(char16_t* field, size_t units, const char* text) {
    // Clearing the whole field first supplies the terminator and leaves no stale memory in the
    // file.
    memset(field, 0, units * sizeof(char16_t));
    std::u16string wide = PlatNarrowToWide(text);
    // One unit is kept for the terminator, so `units` must be at least 1. In a field of 10 units a
    // longer text keeps 9, or 8 if the ninth is the first half of a pair.
    size_t n = wide.size() < units - 1 ? wide.size() : units - 1;
    // Never leave half of a surrogate pair at the cut.
    if (n < wide.size() && n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
    memcpy(field, wide.data(), n * sizeof(char16_t));
}

ErrCode OpenExclusive(const char* path, int access, PlatFile* file) {
    return PlatOpenFile(path, access, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, file);
}

// Reads or writes `count` bytes at `offset` of an archive through the platform.
ErrCode ReadAt(const char* path, uint32_t offset, void* buffer, uint32_t count) {
    PlatFile f;
    ErrCode err = OpenExclusive(path, PLAT_ACCESS_READ, &f);
    if (err) return err;
    uint32_t done = 0;
    err = PlatSeekFile(f, offset, PLAT_SEEK_SET, nullptr);
    if (!err) err = PlatReadFile(f, buffer, count, &done);
    // A read can succeed with fewer bytes than asked for; callers would then use a partly filled
    // buffer, so it counts as an error.
    if (!err && done < count) err = ERR_HANDLE_EOF;
    PlatCloseFile(f);
    return err;
}

// Takes the archive's lock before opening the file, so the change cannot fall into another lock
// holder's work on the same archive.
ErrCode WriteAt(const char* path, uint32_t offset, const void* buffer, uint32_t count) {
    CKWArchiveLock lock;
    ErrCode err = lock.Take(path);
    if (err) return err;
    PlatFile f;
    err = OpenExclusive(path, PLAT_ACCESS_WRITE, &f);
    if (err) return err;
    uint32_t done = 0;
    err = PlatSeekFile(f, offset, PLAT_SEEK_SET, nullptr);
    if (!err) err = PlatWriteFile(f, buffer, count, &done);
    if (!err && done < count) err = ERR_DISK_FULL;
    // A failure to close counts too, since written data may be refused only then. An earlier error
    // takes precedence.
    ErrCode closed = PlatCloseFile(f);
    return err ? err : closed;
}

// The seek functions take a signed 32-bit position, so an offset above 2147483647 would turn
// negative in the cast.
bool FitsPosition(uint32_t offset) { return offset <= static_cast<uint32_t>(INT32_MAX); }
}

// Builds the candidate name for one attempt: the document's base name, the counter as suffix
// unless it is 0, then the replacements and the extension. The same document and counter always
// give the same name.
CKWString ArchiveFileNameFor(const char* documentPath, long counter) {
    CKWString name = PathBaseName(documentPath);
    char suffix[16] = "";
    if (counter) snprintf(suffix, sizeof suffix, "%ld", counter);
    AppendLimited(&name, suffix, ARCHIVE_BASE_NAME_LIMIT);
    std::string replaced(name.Get(), name.Length());
    for (size_t i = 0; i < replaced.size();) {
        // Steps by whole characters and replaces only those of one byte, so a trailing byte of a
        // longer character that looks like one of the listed signs is left intact.
        size_t len = static_cast<size_t>(PlatCharNext(replaced.c_str() + i) - (replaced.c_str() + i));
        if (len == 1 && strchr(kReplacedInArchiveNames, replaced[i])) replaced[i] = '_';
        // A step of 0 would never end the loop, so it counts as 1.
        i += len ? len : 1;
    }
    // Appended after the replacements, which would otherwise change the extension as well.
    replaced += ARCHIVE_EXTENSION;
    return CKWString(replaced.c_str());
}

// Tries the counters 0, 1, 2 and so on until a name is free. The three results are set only on
// success, and the open file then belongs to the caller.
ErrCode CreateArchiveFile(const char* directoryPath, const char* documentPath, CKWString* archiveName,
                          CKWString* archivePath, PlatFile* file) {
    for (long counter = 0; counter >= 0; ++counter) {
        CKWString name = ArchiveFileNameFor(documentPath, counter);
        CKWString path(directoryPath);
        AppendPathComponent(&path, name);
        PlatFile created;
        // Creating only if absent makes the test and the creation one step, so two callers cannot
        // both get the same name.
        ErrCode err = PlatOpenFile(path, PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_NEW, &created);
        if (err == ERR_FILE_EXISTS) continue;
        if (err) return err;
        *archiveName = name;
        *archivePath = path;
        *file = created;
        return 0;
    }
    return ERR_FILE_EXISTS;
}

// Gives a file already built elsewhere its final name, with the same order of candidates as
// CreateArchiveFile. The move itself tests whether the name is taken: if counters 0 and 1 are in
// use, the file ends up under 2. After success nothing is left at builtPath.
ErrCode NameNewArchiveFile(const char* directoryPath, const char* documentPath, const char* builtPath,
                           CKWString* archiveName, CKWString* archivePath) {
    for (long counter = 0; counter >= 0; ++counter) {
        CKWString name = ArchiveFileNameFor(documentPath, counter);
        CKWString path(directoryPath);
        AppendPathComponent(&path, name);
        ErrCode err = PlatMoveFile(builtPath, path);
        if (err == ERR_ALREADY_EXISTS || err == ERR_FILE_EXISTS) continue;
        if (err) return err;
        *archiveName = name;
        *archivePath = path;
        return 0;
    }
    return ERR_FILE_EXISTS;
}

ErrCode WriteArchiveHeader(CKWStream* stream, const char* documentPath, const ItemSettings& settings) {
    // Written out byte by byte, low byte first, so the file does not depend on the machine. A tag
    // of 256 gives 0, 1, 0, 0.
    const uint8_t tag[4] = {static_cast<uint8_t>(ARCHIVE_FORMAT_TAG), static_cast<uint8_t>(ARCHIVE_FORMAT_TAG >> 8),
                            static_cast<uint8_t>(ARCHIVE_FORMAT_TAG >> 16), static_cast<uint8_t>(ARCHIVE_FORMAT_TAG >> 24)};
    ErrCode err = stream->Write(tag, sizeof tag);
    if (err) return err;
    char16_t path[ARCHIVE_PATH_CHARS];
    FillWideField(path, ARCHIVE_PATH_CHARS, documentPath);
    err = stream->Write(path, sizeof path);
    if (err) return err;
    // The padding is worked out from the stream's position, so the header must start at position
    // 0. Without this check a stream already past the settings offset would make the unsigned
    // difference wrap to a huge count.
    int32_t position = stream->Tell();
    if (position < 0 || position > static_cast<int32_t>(ARCHIVE_SETTINGS_OFFSET)) return KW_FAILED;
    err = stream->Write(kZeros, ARCHIVE_SETTINGS_OFFSET - static_cast<uint32_t>(position));
    if (err) return err;
    return stream->Write(&settings, sizeof settings);
}

ErrCode ReadDocumentPath(const char* archivePath, CKWString* documentPath) {
    char16_t path[ARCHIVE_PATH_CHARS];
    ErrCode err = ReadAt(archivePath, ARCHIVE_PATH_OFFSET, path, sizeof path);
    if (err) return err;
    // The conversion stops at the terminator or at the field's end, whichever comes first.
    std::string narrow = PlatWideToNarrow(path, ARCHIVE_PATH_CHARS);
    if (!documentPath->Assign(narrow.c_str())) return ERR_NOT_ENOUGH_MEMORY;
    return 0;
}

ErrCode WriteDocumentPath(const char* archivePath, const char* documentPath) {
    char16_t path[ARCHIVE_PATH_CHARS];
    FillWideField(path, ARCHIVE_PATH_CHARS, documentPath);
    return WriteAt(archivePath, ARCHIVE_PATH_OFFSET, path, sizeof path);
}

ErrCode ReadSettings(const char* archivePath, ItemSettings* settings) {
    // Read into a local first, so a failed or short read leaves the caller's settings alone.
    ItemSettings read;
    ErrCode err = ReadAt(archivePath, ARCHIVE_SETTINGS_OFFSET, &read, sizeof read);
    if (!err) *settings = read;
    return err;
}

ErrCode WriteSettings(const char* archivePath, const ItemSettings& settings) {
    return WriteAt(archivePath, ARCHIVE_SETTINGS_OFFSET, &settings, sizeof settings);
}


// Recognises a file without a finished first version in three ways: too short for both headers,
// zero throughout both, or with a first segment whose length field still holds its start. That
// start equals ARCHIVE_HEADER_SIZE. A real segment of just that length, alone in the file, would
// end at twice that size, so such a file is not counted.
ErrCode IsUnfinishedArchive(const char* archivePath, bool* unfinished) {
    PlatFile f;
    ErrCode err = OpenExclusive(archivePath, PLAT_ACCESS_READ, &f);
    if (err) return err;
    int64_t size = 0;
    uint8_t start[ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE] = {};
    uint32_t done = 0;
    // Seeking to the end gives the size; the position must go back to 0 before the read.
    err = PlatSeekFile(f, 0, PLAT_SEEK_END, &size);
    if (!err) err = PlatSeekFile(f, 0, PLAT_SEEK_SET, nullptr);
    if (!err) err = PlatReadFile(f, start, sizeof start, &done);
    PlatCloseFile(f);
    if (err) return err;
    SegmentHeader first;
    memcpy(&first, start + ARCHIVE_HEADER_SIZE, sizeof first);
    bool allZero = memcmp(start, kZeros, ARCHIVE_HEADER_SIZE) == 0 &&
                   memcmp(start + ARCHIVE_HEADER_SIZE, kZeros, SEGMENT_HEADER_SIZE) == 0;
    *unfinished = size < int64_t(sizeof start) || allZero ||
                  (first.length == ARCHIVE_HEADER_SIZE && first.flags == (SEGMENT_NEWEST | SEGMENT_WRITTEN) &&
                   size != int64_t(ARCHIVE_HEADER_SIZE) + ARCHIVE_HEADER_SIZE);
    return 0;
}

FileStatus MarkSegmentDeleted(const char* archivePath, int16_t versionIndex) {
    // Held from before the search, so the offset found still belongs to the same file when the
    // header is written back.
    CKWArchiveLock lock;
    FileStatus err = SystemErrorToStatus(lock.Take(archivePath));
    if (err) return err;
    SegmentHeader header;
    uint32_t offset;
    err = FindVersionSegment(archivePath, versionIndex, &header, &offset);
    if (err) return err;
    // Refused before the file is opened for writing, so nothing changes.
    if (!IsDeletableSegment(header)) return STATUS_FAILED;
    if (!FitsPosition(offset)) return STATUS_END_OF_FILE;
    KWFile file;
    err = FileOpen(archivePath, PERM_READ_WRITE, &file);
    if (err) return err;
    // The header goes back whole, just as it was found apart from this flag. Length and content
    // stay, so the walk over the chain still works.
    header.flags |= SEGMENT_DELETED;
    err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
    if (!err) err = WriteBytes(file, &header, sizeof header);
    FileStatus closed = FileClose(file);
    return err ? err : closed;
}

// Fills a segment header and, given a target, writes it there. Without targetPath nothing is
// written; without position it goes to the start of the file. With `reference` set only length and
// flags are changed, so the name and times stay as the caller left them.
FileStatus WriteSegmentHeader(const char* sourcePath, bool reference, const char* targetPath, uint32_t* position,
                              SegmentHeader* header) {
    KWFile target = PLAT_NO_FILE;
    uint32_t start = 0;
    FileStatus err = STATUS_OK;
    if (targetPath) {
        err = FileOpen(targetPath, PERM_WRITE, &target);
        if (err) return err;
        if (position) {
            start = *position;
            // An unusable position does not return at once, because the target is open and must
            // reach the close below.
            err = FitsPosition(start) ? FileSetPosition(target, FROM_START, static_cast<int32_t>(start))
                                      : STATUS_END_OF_FILE;
        }
    }
    // The length is not known until the content is written, so the file holds 0 until
    // FinishSegment.
    header->length = 0;
    header->flags = SEGMENT_WRITTEN;
    if (!reference) {
        SetVersionFileName(header, PathFileName(sourcePath));
        header->flags |= SEGMENT_NEWEST;
        // The current time is only a fallback, for a source that cannot be opened or does not give
        // its times.
        FileTime now;
        CurrentFileTime(&now);
        header->lastWriteTime = now;
        header->creationTime = now;
        PlatFile source;
        // Shared for reading and writing, so a document that another program has open can still
        // give its times.
        if (PlatOpenFile(sourcePath, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &source) == 0) {
            FileTime created, written;
            if (PlatGetFileTimes(source, &created, &written) == 0) {
                header->creationTime = created;
                header->lastWriteTime = written;
            }
            PlatCloseFile(source);
        }
    }
    if (target == PLAT_NO_FILE) return STATUS_OK;
    if (!err) err = WriteBytes(target, header, sizeof *header);
    FileStatus closed = FileClose(target);
    if (!err) err = closed;
    if (err) return err;
    // From here until FinishSegment this field holds the segment's start, not its length. A start
    // of 1000 leaves 1000 here and moves *position to 1000 + SEGMENT_HEADER_SIZE, where the
    // content begins.
    header->length = start;
    if (position) *position = start + SEGMENT_HEADER_SIZE;
    return STATUS_OK;
}

// Completes a segment begun by WriteSegmentHeader and needs that same header, unchanged. Without
// endOffset the segment reaches to the end of the file. With start 1000 and end 1500, 500 is
// written at offset 1000.
FileStatus FinishSegment(const char* targetPath, const uint32_t* endOffset, SegmentHeader* header) {
    KWFile target;
    FileStatus err = FileOpen(targetPath, PERM_WRITE, &target);
    if (err) return err;
    uint32_t start = header->length;
    uint32_t end = 0;
    if (endOffset) {
        end = *endOffset;
    } else {
        int32_t size = 0;
        err = FileGetSize(target, &size);
        if (!err && size < 0) err = STATUS_FAILED;
        end = static_cast<uint32_t>(size);
    }
    // An end before the start would wrap to a huge length below.
    if (!err && (end < start || !FitsPosition(start))) err = STATUS_FAILED;
    uint32_t length = end - start;
    if (!err) err = FileSetPosition(target, FROM_START, static_cast<int32_t>(start));
    // The length is the header's first field, so these bytes alone replace the 0 and the rest of
    // the header stays.
    if (!err) err = WriteBytes(target, &length, sizeof length);
    FileStatus closed = FileClose(target);
    if (!err) err = closed;
    // Changed only on success; after a failure the field still holds the start.
    if (!err) header->length = length;
    return err;
}

// Puts the lock's extension in place of the archive's, so the lock lies in the same directory. If
// memory runs out the path comes back empty, which Take reports as an error.
CKWString ArchiveLockPath(const char* archivePath) {
    // An archive that ends in the lock's extension itself keeps its whole name
    // in front of it, so the lock never names the archive.
    const char* extension = PathExtension(archivePath);
    if (EqualNoCase(extension, ARCHIVE_LOCK_EXTENSION)) extension += strlen(extension);
    CKWString lockPath(archivePath, static_cast<size_t>(extension - archivePath));
    if (!lockPath.Append(ARCHIVE_LOCK_EXTENSION)) lockPath.Clear();
    return lockPath;
}

ErrCode CKWArchiveLock::Take(const char* archivePath) {
    // One object holds at most one lock. The earlier one is given up even if taking the new one
    // fails.
    Release();
    CKWString path = ArchiveLockPath(archivePath);
    if (path.IsEmpty()) return ERR_NOT_ENOUGH_MEMORY;
    PlatFile taken;
    ErrCode err = PlatTakeLock(path, &taken);
    if (err) return err;
    // Set only once the lock is taken, so Release never acts on a lock this object does not hold.
    lockPath = path;
    lock = taken;
    return 0;
}

// Finds out by trying to take the lock. Only a sharing violation means that someone holds it;
// success and any other error give an empty path. The answer can be out of date as soon as it
// returns.
CKWString HeldArchiveLockPath(const char* archivePath) {
    CKWArchiveLock probe;
    return probe.Take(archivePath) == ERR_SHARING_VIOLATION ? ArchiveLockPath(archivePath) : CKWString();
}

void CKWArchiveLock::Release() {
    // Makes a second call, or one without a lock, do nothing.
    if (lock == PLAT_NO_FILE) return;
    PlatReleaseLock(lockPath, lock);
    lock = PLAT_NO_FILE;
    lockPath.Clear();
}

void SetVersionFileName(SegmentHeader* header, const char* name) {
    FillWideField(header->versionFileName, SEGMENT_NAME_CHARS, name);
}

CKWString GetVersionFileName(const SegmentHeader& header) {
    char16_t name[SEGMENT_NAME_CHARS];
    memcpy(name, header.versionFileName, sizeof name);
    // The field's size bounds the conversion, so a name that fills the field without a terminator
    // does not run on into the bytes behind it.
    std::string narrow = PlatWideToNarrow(name, SEGMENT_NAME_CHARS);
    return CKWString(narrow.c_str());
}
