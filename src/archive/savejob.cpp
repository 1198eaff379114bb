/*
 * Runs the storing of a version as a state machine that does one piece of work per call of Step.
 * The document is first copied to a temporary file, then a delta is computed from that copy and
 * the archive, and the assembling states build the new archive from both. An action reports in two
 * ways: a non-zero status ends the job, and only with status 0 does its answer true move the state
 * on. Open files and temporary paths are members that live from step to step until ReleaseFiles
 * gives them up.
 */
#include "savejob.h"

#include "../base/paths.h"
#include "archivefile.h"
#include "jobfiles.h"

namespace {

// Offsets that the file layer can seek to are signed 32-bit values.
bool FitsFileLayer(uint64_t offset) { return offset <= static_cast<uint64_t>(INT32_MAX); }
}

CKWSaveJob::CKWSaveJob(const char* archivePath, const char* documentPath, const char* workDirectory)
    : archivePath(archivePath), documentPath(documentPath), workDirectory(workDirectory) {}

CKWSaveJob::~CKWSaveJob() { ReleaseFiles(); }

JobResult CKWSaveJob::Step() {
    // A job that has ended repeats its last answer and does no more work.
    if (state == STATE_FINISHED || state == STATE_FAILED) return status.Result();
    // JOB_CONTINUE is non-zero and would be taken for a failure below.
    if (status == JOB_CONTINUE) status = 0;
    // These states have no action of their own: a call that finds STATE_COPIED moves on to
    // STATE_STARTING_DELTA and runs StartDelta at once.
    if (state == STATE_CONSTRUCTED || state == STATE_COPIED || state == STATE_DELTA_DONE ||
        state == STATE_CONTENT_COPIED)
        ++state;
    bool done = false;
    switch (state) {
    case STATE_PREPARING: done = PrepareCopy(); break;
    case STATE_COPYING: done = CopyDocument(); break;
    case STATE_STARTING_DELTA: done = StartDelta(); break;
    case STATE_COMPUTING_DELTA: done = ComputeDelta(); break;
    case STATE_ASSEMBLING: done = AssembleArchive(); break;
    case STATE_COPYING_CONTENT: done = CopyNewContent(); break;
    default: break;
    }
    // Has to come before the test for failure, since JOB_UNCHANGED is non-zero too. VersionTime
    // answers from workHeader, so the document's times are put there.
    if (status == JOB_UNCHANGED && state == STATE_COMPUTING_DELTA) {
        workHeader.creationTime = document.Creation();
        workHeader.lastWriteTime = document.LastWrite();
        state = STATE_FINISHED;
    } else if (status) {
        state = STATE_FAILED;
    } else if (done) {
        ++state;
    }
    if (state == STATE_CONTENT_COPIED) state = STATE_FINISHED;
    if (state == STATE_FINISHED || state == STATE_FAILED) ReleaseFiles();
    else if (!status) status = JOB_CONTINUE;
    return status.Result();
}

bool CKWSaveJob::PrepareCopy() {
    status = document.Begin(workDirectory, documentPath, &copyPath, &copyFile);
    return true;
}

bool CKWSaveJob::CopyDocument() {
    bool ended = false;
    status = document.CopyNextChunk(documentPath, copyFile, &ended);
    // Tested after each chunk, so a document too large for the file layer fails early and not
    // after the whole copy. The sum is made in 64 bits and cannot wrap.
    if (!status && !FitsFileLayer(uint64_t(document.Position()) + ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE))
        status = KW_FAILED;
    if (status || !ended) return false;
    // Kept open until the generator takes it, so that no other job's clean-up
    // takes it for a leftover.
    status = PlatSetFileTimes(copyFile, &document.Creation(), &document.LastWrite());
    return true;
}

bool CKWSaveJob::StartDelta() {
    status = MakeTempFile(workDirectory, documentPath, &deltaPath);
    if (!status) {
        FileStatus found = FindNewestSegment(archivePath, &newestHeader, &newestOffset);
        // A chain that is not whole takes no new version.
        status = found == STATUS_END_OF_FILE ? ERR_ARCHIVE_DAMAGED : StatusToSystemError(found);
    }
    if (!status && !FitsFileLayer(uint64_t(newestOffset) + SEGMENT_HEADER_SIZE)) status = ERR_HANDLE_EOF;
    if (!status) {
        // The delta's header starts as a copy; newestHeader itself must stay as read, because
        // CarryOverArchiveChanges compares it byte for byte with the old archive just before the
        // replacement.
        workHeader = newestHeader;
        deltaPosition = 0;
        status = StatusToSystemError(WriteSegmentHeader(copyPath, true, deltaPath, &deltaPosition, &workHeader));
    }
    if (!status) {
        // The generator opens the copy itself.
        status = PlatCloseFile(copyFile);
        // Forgotten even when the close failed, so that ReleaseFiles does not close the handle
        // again.
        copyFile = PLAT_NO_FILE;
    }
    if (!status) {
        status = StatusToSystemError(delta.Begin(copyPath, archivePath, deltaPath));
        if (status) EndDelta();
    }
    return true;
}

bool CKWSaveJob::ComputeDelta() {
    uint32_t end = 0;
    bool finished = false;
    ErrCode err = delta.Step(&end, &finished);
    if (err) {
        EndDelta();
        status = StatusToSystemError(err);
        return false;
    }
    if (!finished) return false;
    // The generator is ended before the copy and the delta are opened again by path, as
    // OpenOwnFile wants them exclusively.
    EndDelta();
    deltaPosition = end;
    status = StatusToSystemError(FinishSegment(deltaPath, &deltaPosition, &workHeader));
    if (!status && delta.Identical()) status = JOB_UNCHANGED;
    // Both are held again until the new archive is assembled from them.
    if (!status) status = OpenOwnFile(copyPath, PLAT_ACCESS_READ, &copyFile);
    if (!status) status = OpenOwnFile(deltaPath, PLAT_ACCESS_READ, &deltaFile);
    return true;
}

void CKWSaveJob::EndDelta() { delta.End(); }

// Runs when the job ends and again from the destructor, so everything called here must bear
// repetition. Files are closed before they are deleted. After a successful replacement
// newArchivePath is already empty.
void CKWSaveJob::ReleaseFiles() {
    EndDelta();
    CloseIfOpen(&archiveFile);
    CloseIfOpen(&copyFile);
    CloseIfOpen(&deltaFile);
    CloseIfOpen(&newArchiveFile);
    DeleteIfNamed(&copyPath);
    DeleteIfNamed(&deltaPath);
    DeleteIfNamed(&newArchivePath);
}
