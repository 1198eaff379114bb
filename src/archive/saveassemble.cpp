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
FileStatus ReadAt(KWFile file, uint32_t offset, void* buffer, uint32_t count) {
    FileStatus err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
    return err ? err : ReadBytes(file, buffer, count);
}

FileStatus WriteAt(KWFile file, uint32_t offset, const void* buffer, uint32_t count) {
    FileStatus err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
    return err ? err : WriteBytes(file, buffer, count);
}
}

// The first piece of the assembling: the header, and what is to be copied
// after it: the segments from the first kept one up to the newest (deleted
// segments in front of the first kept one are left behind), then the delta.
ErrCode CKWSaveJob::StartAssembly() {
    FileStatus err = FindVersionSegment(archivePath, 0, &firstKeptHeader, &firstKeptOffset);
    // Invariant of the format: the newest segment is the last one and is kept.
    if (!err && firstKeptOffset > newestOffset) err = STATUS_FAILED;
    if (!err) err = FileOpen(archivePath, PERM_READ, &archiveFile);
    if (!err) err = SystemErrorToStatus(PlatGetFileIdentity(archiveFile, &archiveIdentity));
    if (!err) err = FileOpen(newArchivePath, PERM_READ_WRITE, &newArchiveFile);
    if (!err) err = CopyRange(archiveFile, 0, newArchiveFile, 0, ARCHIVE_HEADER_SIZE);
    if (!err) err = NoteKeptSegments();
    CloseIfOpen(&archiveFile);
    int32_t deltaSize = 0;
    if (!err) err = FileGetSize(deltaFile, &deltaSize);
    if (!err && deltaSize < 0) err = STATUS_FAILED;
    keptCopied = 0;
    deltaLength = static_cast<uint32_t>(deltaSize);
    deltaCopied = 0;
    return StatusToSystemError(err);
}

// Up to `*budget` bytes more of the kept segments. The old archive is open
// only within the step; one that was replaced meanwhile fails the store.
ErrCode CKWSaveJob::CopyKeptPiece(uint32_t* budget) {
    uint32_t remaining = newestOffset - firstKeptOffset - keptCopied;
    uint32_t count = remaining < *budget ? remaining : *budget;
    if (!count) return 0;
    FileStatus err = FileOpen(archivePath, PERM_READ, &archiveFile);
    PlatFileIdentity now;
    if (!err) err = SystemErrorToStatus(PlatGetFileIdentity(archiveFile, &now));
    if (!err && (now.volume != archiveIdentity.volume || now.index != archiveIdentity.index)) err = STATUS_FAILED;
    if (!err)
        err = CopyRange(archiveFile, static_cast<int32_t>(firstKeptOffset + keptCopied), newArchiveFile,
                        static_cast<int32_t>(ARCHIVE_HEADER_SIZE + keptCopied), static_cast<int32_t>(count));
    CloseIfOpen(&archiveFile);
    if (err) return StatusToSystemError(err);
    keptCopied += count;
    *budget -= count;
    return 0;
}

// Up to `*budget` bytes more of the delta segment, after the kept ones.
ErrCode CKWSaveJob::CopyDeltaPiece(uint32_t* budget) {
    uint32_t remaining = deltaLength - deltaCopied;
    uint32_t count = remaining < *budget ? remaining : *budget;
    if (!count) return 0;
    uint32_t at = ARCHIVE_HEADER_SIZE + (newestOffset - firstKeptOffset) + deltaCopied;
    FileStatus err = CopyRange(deltaFile, static_cast<int32_t>(deltaCopied), newArchiveFile, static_cast<int32_t>(at),
                            static_cast<int32_t>(count));
    if (err) return StatusToSystemError(err);
    deltaCopied += count;
    *budget -= count;
    return 0;
}

// Remembers the lengths and flags of the copied segments, for the comparison
// just before the replacement.
FileStatus CKWSaveJob::NoteKeptSegments() {
    keptSegments.clear();
    FileStatus err = STATUS_OK;
    for (uint32_t at = firstKeptOffset; !err && at < newestOffset;) {
        KeptSegment segment;
        err = ReadAt(archiveFile, at, &segment, sizeof segment);
        if (err) break;
        if (segment.length < SEGMENT_HEADER_SIZE || segment.length > newestOffset - at) return STATUS_FAILED;
        keptSegments.push_back(segment);
        at += segment.length;
    }
    return err;
}
// As many steps as the old archive and the delta need, each copying at most
// as much as a step of the document copy does.
bool CKWSaveJob::AssembleArchive() {
    if (newArchivePath.IsEmpty()) {
        status = MakeTempFile(workDirectory, archivePath, &newArchivePath);
        if (!status) status = StartAssembly();
        if (status) return true;
    }
    uint32_t budget = ASSEMBLY_STEP_BYTES;
    status = CopyKeptPiece(&budget);
    if (!status && keptCopied == newestOffset - firstKeptOffset) status = CopyDeltaPiece(&budget);
    if (!status) status = WriteBackPiece(newArchiveFile, &flushedTo);
    if (status) return true;
    if (deltaCopied < deltaLength || keptCopied < newestOffset - firstKeptOffset) return false;
    CloseIfOpen(&deltaFile);
    DeleteIfNamed(&deltaPath);
    int64_t newestStart = 0;
    status = PlatSeekFile(newArchiveFile, 0, PLAT_SEEK_END, &newestStart);
    if (!status && uint64_t(newestStart) + SEGMENT_HEADER_SIZE + document.Position() > uint64_t(INT32_MAX))
        status = KW_FAILED;
    if (status) return true;
    workHeader.length = static_cast<uint32_t>(newestStart);
    workHeader.flags = SEGMENT_NEWEST | SEGMENT_WRITTEN;
    SetVersionFileName(&workHeader, PathFileName(documentPath));
    workHeader.creationTime = document.Creation();
    workHeader.lastWriteTime = document.LastWrite();
    uint32_t count = sizeof workHeader;
    status = StatusToSystemError(FileWrite(newArchiveFile, &count, &workHeader));
    if (!status) status = StatusToSystemError(FileSetPosition(copyFile, FROM_START, 0));
    return true;
}

bool CKWSaveJob::CopyNewContent() {
    // Removing the copy, flushing the new archive and replacing the old one
    // each take a step of their own: each can wait on the disk.
    if (contentPhase == CONTENT_COPYING) {
        ErrCode err = 0;
        if (CopyChunk(copyFile, newArchiveFile, &err)) {
            // The replacement flushes the new archive; writing it out as it grows
            // keeps that last step short.
            status = WriteBackPiece(newArchiveFile, &flushedTo);
            return false;
        }
        status = err;
        if (status) return false;
        CloseIfOpen(&copyFile);
        DeleteIfNamed(&copyPath);
        contentPhase = CONTENT_WRITTEN;
        return false;
    }
    if (contentPhase == CONTENT_WRITTEN) {
        // What is still unwritten goes out now, so the flush of the
        // replacement has only the header and flags left.
        status = PlatFlushFile(newArchiveFile);
        contentPhase = CONTENT_FLUSHED;
        return false;
    }
    // From the last look at the old archive until the new one is in its place
    // no other writer, here or in another process, may change it: a version
    // stored or deleted meanwhile would be lost. A writer at work now fails
    // the store, which is tried again later.
    CKWArchiveLock lock;
    status = lock.Take(archivePath);
    if (!status) status = CarryOverArchiveChanges();
    ErrCode closed = StatusToSystemError(FileClose(newArchiveFile));
    newArchiveFile = PLAT_NO_FILE;
    if (!status) status = closed;
    if (!status) status = StatusToSystemError(FinishSegment(newArchivePath, nullptr, &workHeader));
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
    FileStatus err = FileOpen(archivePath, PERM_READ, &old);
    if (err) return StatusToSystemError(err);
    uint8_t header[ARCHIVE_HEADER_SIZE];
    err = ReadAt(old, 0, header, sizeof header);
    if (!err) err = WriteAt(newArchiveFile, 0, header, sizeof header);
    SegmentHeader newest;
    if (!err) err = ReadAt(old, newestOffset, &newest, sizeof newest);
    if (!err && memcmp(&newest, &newestHeader, sizeof newest) != 0) err = STATUS_FAILED;
    int32_t size = 0;
    if (!err) err = FileGetSize(old, &size);
    if (!err && (size < 0 || uint64_t(newestOffset) + newestHeader.length != uint64_t(size))) err = STATUS_FAILED;
    if (!err) err = CarryOverDeletedFlags(old);
    FileStatus closed = FileClose(old);
    return StatusToSystemError(err ? err : closed);
}

FileStatus CKWSaveJob::CarryOverDeletedFlags(KWFile old) {
    uint32_t from = firstKeptOffset;
    uint32_t to = ARCHIVE_HEADER_SIZE;
    for (const KeptSegment& copied : keptSegments) {
        KeptSegment now;
        FileStatus err = ReadAt(old, from, &now, sizeof now);
        if (err) return err;
        if (now.length != copied.length) return STATUS_FAILED;
        if (now.flags != copied.flags) {
            err = WriteAt(newArchiveFile, to + offsetof(SegmentHeader, flags), &now.flags, sizeof now.flags);
            if (err) return err;
        }
        from += now.length;
        to += now.length;
    }
    return from == newestOffset ? STATUS_OK : STATUS_FAILED;
}
