// The last two states of the save job: the new archive is assembled from the
// old one's header, its kept segments, the new delta segment and the new
// content, and then takes the old one's place.
#include <cstddef>
#include <cstring>

#include "../base/paths.h"
#include "../base/replacefile.h"
#include "archivefile.h"
#include "jobfiles.h"
#include "savejob.h"

namespace {
ErrCode Converted(ErrCode status) { return StatusToSystemError(status); }

ErrCode ReadAt(KWFile file, uint32_t offset, void* buffer, uint32_t count) {
    ErrCode err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
    return err ? err : ReadBytes(file, buffer, count);
}

ErrCode WriteAt(KWFile file, uint32_t offset, const void* buffer, uint32_t count) {
    ErrCode err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
    return err ? err : WriteBytes(file, buffer, count);
}
}

// The header and the segments from the first kept one up to the newest;
// deleted segments in front of the first kept one are left behind.
ErrCode CKWSaveJob::CopyKeptSegments() {
    ErrCode err = FindVersionSegment(archivePath, 0, &firstKeptHeader, &firstKeptOffset);
    // Invariant of the format: the newest segment is the last one and is kept.
    if (!err && firstKeptOffset > newestOffset) err = KW_FAILED;
    if (!err) err = FileOpen(archivePath, PERM_READ, &archiveFile);
    if (!err) err = FileOpen(newArchivePath, PERM_READ_WRITE, &newArchiveFile);
    if (!err) err = CopyRange(archiveFile, 0, newArchiveFile, 0, ARCHIVE_HEADER_SIZE);
    if (!err && firstKeptOffset != newestOffset)
        err = CopyRange(archiveFile, static_cast<int32_t>(firstKeptOffset), newArchiveFile, ARCHIVE_HEADER_SIZE,
                        static_cast<int32_t>(newestOffset - firstKeptOffset));
    if (!err) err = NoteKeptSegments();
    CloseIfOpen(&archiveFile);
    return Converted(err);
}

// Remembers the lengths and flags of the copied segments, for the comparison
// just before the replacement.
ErrCode CKWSaveJob::NoteKeptSegments() {
    keptSegments.clear();
    ErrCode err = 0;
    for (uint32_t at = firstKeptOffset; !err && at < newestOffset;) {
        KeptSegment segment;
        err = ReadAt(archiveFile, at, &segment, sizeof segment);
        if (err) break;
        if (segment.length < SEGMENT_HEADER_SIZE || segment.length > newestOffset - at) return KW_FAILED;
        keptSegments.push_back(segment);
        at += segment.length;
    }
    return err;
}
bool CKWSaveJob::AssembleArchive() {
    status = MakeTempFile(workDirectory, archivePath, &newArchivePath);
    if (!status) status = CopyKeptSegments();
    if (!status) {
        int32_t size = 0;
        status = Converted(FileGetSize(newArchiveFile, &size));
        if (!status) status = Converted(CopyRange(deltaFile, 0, newArchiveFile, size, 0));
        CloseIfOpen(&deltaFile);
    }
    if (status) return true;
    DeleteIfNamed(&deltaPath);
    int64_t newestStart = 0;
    status = PlatSeekFile(newArchiveFile, 0, PLAT_SEEK_END, &newestStart);
    if (!status && uint64_t(newestStart) + SEGMENT_HEADER_SIZE + copyPosition > uint64_t(INT32_MAX))
        status = KW_FAILED;
    if (status) return true;
    workHeader.length = static_cast<uint32_t>(newestStart);
    workHeader.flags = SEGMENT_NEWEST | SEGMENT_WRITTEN;
    SetVersionFileName(&workHeader, PathFileName(documentPath));
    workHeader.creationTime = documentCreation;
    workHeader.lastWriteTime = documentLastWrite;
    uint32_t count = sizeof workHeader;
    status = Converted(FileWrite(newArchiveFile, &count, &workHeader));
    if (!status) status = Converted(FileSetPosition(copyFile, FROM_START, 0));
    if (!status) PlatStartWriteback(newArchiveFile);
    return true;
}

bool CKWSaveJob::CopyNewContent() {
    ErrCode err = 0;
    if (CopyChunk(copyFile, newArchiveFile, &err)) {
        // The replacement flushes the new archive; writing it out as it grows
        // keeps that last step short.
        PlatStartWriteback(newArchiveFile);
        return false;
    }
    status = err;
    if (status) return false;
    CloseIfOpen(&copyFile);
    DeleteIfNamed(&copyPath);
    // From the last look at the old archive until the new one is in its place
    // no other writer, here or in another process, may change it: a version
    // stored or deleted meanwhile would be lost. A writer at work now fails
    // the store, which is tried again later.
    CKWArchiveLock lock;
    status = lock.Take(archivePath);
    if (!status) status = CarryOverArchiveChanges();
    ErrCode closed = Converted(FileClose(newArchiveFile));
    newArchiveFile = PLAT_NO_FILE;
    if (!status) status = closed;
    if (!status) status = Converted(FinishSegment(newArchivePath, nullptr, &workHeader));
    if (!status) status = ReplaceFile(archivePath, newArchivePath);
    if (!status) newArchivePath.Clear();
    return true;
}

// Between the assembling step and now the user may have flagged versions
// deleted or rewritten the document path or settings in the old archive, or
// another store may have replaced it. Header and flags are taken over into the
// new file so the replacement keeps them; an old archive whose newest segment
// or chain no longer matches what was copied fails the store and stays as it
// is. The flags are always compared: file times and sizes do not show a flag
// written within the time stamp's granularity.
ErrCode CKWSaveJob::CarryOverArchiveChanges() {
    KWFile old;
    ErrCode err = FileOpen(archivePath, PERM_READ, &old);
    if (err) return Converted(err);
    uint8_t header[ARCHIVE_HEADER_SIZE];
    err = ReadAt(old, 0, header, sizeof header);
    if (!err) err = WriteAt(newArchiveFile, 0, header, sizeof header);
    SegmentHeader newest;
    if (!err) err = ReadAt(old, newestOffset, &newest, sizeof newest);
    if (!err && memcmp(&newest, &newestHeader, sizeof newest) != 0) err = KW_FAILED;
    int32_t size = 0;
    if (!err) err = FileGetSize(old, &size);
    if (!err && (size < 0 || uint64_t(newestOffset) + newestHeader.length != uint64_t(size))) err = KW_FAILED;
    if (!err) err = CarryOverDeletedFlags(old);
    ErrCode closed = FileClose(old);
    return Converted(err ? err : closed);
}

ErrCode CKWSaveJob::CarryOverDeletedFlags(KWFile old) {
    uint32_t from = firstKeptOffset;
    uint32_t to = ARCHIVE_HEADER_SIZE;
    for (const KeptSegment& copied : keptSegments) {
        KeptSegment now;
        ErrCode err = ReadAt(old, from, &now, sizeof now);
        if (err) return err;
        if (now.length != copied.length) return KW_FAILED;
        if (now.flags != copied.flags) {
            err = WriteAt(newArchiveFile, to + offsetof(SegmentHeader, flags), &now.flags, sizeof now.flags);
            if (err) return err;
        }
        from += now.length;
        to += now.length;
    }
    return from == newestOffset ? 0 : KW_FAILED;
}
