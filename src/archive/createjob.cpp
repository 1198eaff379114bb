#include "createjob.h"

#include "../base/stream.h"
#include "archivefile.h"
#include "jobfiles.h"

CKWCreateArchiveJob::CKWCreateArchiveJob(const char* directoryPath, const char* documentPath,
                                         const ItemSettings& settings)
    : directoryPath(directoryPath), documentPath(documentPath), settings(settings) {}

CKWCreateArchiveJob::~CKWCreateArchiveJob() {
    CloseIfOpen(&archiveFile);
    if (state != STATE_FINISHED) DeleteIfNamed(&archivePath);
}

ErrCode CKWCreateArchiveJob::Step() {
    if (state == STATE_FINISHED || state == STATE_FAILED) return status;
    if (status == JOB_CONTINUE) status = 0;
    if (state == STATE_START) Start();
    else CopyNextChunk();
    return status;
}

void CKWCreateArchiveJob::Start() {
    status = ReadDocumentTimes(documentPath, &documentCreation, &documentLastWrite);
    copyPosition = 0;
    if (!status) status = CreateArchiveFile(directoryPath, documentPath, &archiveName, &archivePath, &archiveFile);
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
        segmentHeader.lastWriteTime = documentLastWrite;
        segmentHeader.creationTime = documentCreation;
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
    status = CopyDocumentChunk(documentPath, &copyPosition, documentLastWrite, archiveFile, &ended);
    // Offsets in an archive are 32-bit signed file positions.
    if (!status && copyPosition > INT32_MAX - ARCHIVE_HEADER_SIZE - SEGMENT_HEADER_SIZE) status = KW_FAILED;
    if (!status && ended) {
        CloseIfOpen(&archiveFile);
        segmentHeader.length = ARCHIVE_HEADER_SIZE;
        status = StatusToSystemError(FinishSegment(archivePath, nullptr, &segmentHeader));
    }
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

// A failed job keeps no partial archive, whether or not it is deleted soon.
void CKWCreateArchiveJob::Fail() {
    state = STATE_FAILED;
    CloseIfOpen(&archiveFile);
    DeleteIfNamed(&archivePath);
    archiveName.Clear();
}
