#include "createjob.h"

#include "../base/stream.h"
#include "archivefile.h"

CKWCreateArchiveJob::CKWCreateArchiveJob(const char* directoryPath, const char* documentPath,
                                         const ItemSettings& settings)
    : directoryPath(directoryPath), documentPath(documentPath), settings(settings) {}

CKWCreateArchiveJob::~CKWCreateArchiveJob() {
    CloseIfOpen(&archiveFile);
    DeleteIfNamed(&buildPath);
}

JobResult CKWCreateArchiveJob::Step() {
    if (state == STATE_FINISHED || state == STATE_FAILED) return status.Result();
    if (status == JOB_CONTINUE) status = 0;
    if (state == STATE_START) Start();
    else CopyNextChunk();
    return status.Result();
}

void CKWCreateArchiveJob::Start() {
    status = document.Begin(directoryPath, documentPath, &buildPath, &archiveFile);
    if (!status) {
        CKWFileStream stream(archiveFile);
        status = WriteArchiveHeader(&stream, documentPath, settings);
    }
    if (!status) {
        status = PlatSeekFile(archiveFile, ARCHIVE_HEADER_SIZE, PLAT_SEEK_SET, nullptr);
        if (!status) status = PlatSetEndOfFile(archiveFile);
    }
    if (!status) {
        WriteSegmentHeader(documentPath, false, nullptr, nullptr, &segmentHeader);
        segmentHeader.lastWriteTime = document.LastWrite();
        segmentHeader.creationTime = document.Creation();
        segmentHeader.length = ARCHIVE_HEADER_SIZE;
        uint32_t count = sizeof segmentHeader;
        status = StatusToSystemError(FileWrite(archiveFile, &count, &segmentHeader));
    }
    if (status) {
        Fail();
        return;
    }
    state = STATE_COPYING;
    status = JOB_CONTINUE;
}

void CKWCreateArchiveJob::CopyNextChunk() {
    bool ended = false;
    status = document.CopyNextChunk(documentPath, archiveFile, &ended);
    // Offsets in an archive are 32-bit signed file positions.
    if (!status && document.Position() > INT32_MAX - ARCHIVE_HEADER_SIZE - SEGMENT_HEADER_SIZE) status = KW_FAILED;
    // Written out as it grows, so that the flush before the naming is short.
    if (!status && !ended) status = WriteBackPiece(archiveFile, &flushedTo);
    if (!status && ended) status = Finish();
    if (status) {
        Fail();
        return;
    }
    if (ended) {
        state = STATE_FINISHED;
        return;
    }
    status = JOB_CONTINUE;
}

// The segment's length, written where FinishSegment writes it; then the file
// goes to disk, and only then does it get its name. A power cut leaves either
// no archive under that name or the whole one.
ErrCode CKWCreateArchiveJob::Finish() {
    segmentHeader.length = ARCHIVE_HEADER_SIZE;
    int64_t size = 0;
    ErrCode err = PlatSeekFile(archiveFile, 0, PLAT_SEEK_END, &size);
    if (!err && (size < ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE || size > INT32_MAX)) err = KW_FAILED;
    uint32_t length = static_cast<uint32_t>(size) - ARCHIVE_HEADER_SIZE;
    if (!err) err = PlatSeekFile(archiveFile, ARCHIVE_HEADER_SIZE, PLAT_SEEK_SET, nullptr);
    if (!err) {
        uint32_t count = sizeof length;
        err = StatusToSystemError(FileWrite(archiveFile, &count, &length));
    }
    if (!err) err = PlatFlushFile(archiveFile);
    ErrCode closed = PlatCloseFile(archiveFile);
    archiveFile = PLAT_NO_FILE;
    if (!err) err = closed;
    if (err) return err;
    segmentHeader.length = length;
    err = NameNewArchiveFile(directoryPath, documentPath, buildPath, &archiveName, &archivePath);
    if (!err) buildPath.Clear();
    return err;
}

// A failed job keeps no partial archive, whether or not it is deleted soon.
void CKWCreateArchiveJob::Fail() {
    state = STATE_FAILED;
    CloseIfOpen(&archiveFile);
    DeleteIfNamed(&buildPath);
    archiveName.Clear();
    archivePath.Clear();
}
