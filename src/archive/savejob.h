// Stores a later version of a document: copies the document, has the
// difference generator compute the reverse delta to the archive's newest
// version, assembles a new archive file and puts it in the old one's place.
// The old archive changes only in the very last action, so abandoning the
// job between any two steps leaves it as it was.
#pragma once
#include <vector>

#include "../base/kwstring.h"
#include "../delta/generator.h"
#include "../delta/segments.h"
#include "jobfiles.h"
#include "jobstatus.h"

class CKWSaveJob {
public:
    enum : int32_t {
        STATE_CONSTRUCTED = 0,
        STATE_PREPARING = 1,
        STATE_COPYING = 2,
        STATE_COPIED = 3,
        STATE_STARTING_DELTA = 4,
        STATE_COMPUTING_DELTA = 5,
        STATE_DELTA_DONE = 6,
        STATE_ASSEMBLING = 7,
        STATE_COPYING_CONTENT = 8,
        STATE_CONTENT_COPIED = 9,
        STATE_FINISHED = 10,
        STATE_FAILED = 11,
    };

    CKWSaveJob(const char* archivePath, const char* documentPath, const char* workDirectory);
    // Closes every open file and deletes every temporary file.
    virtual ~CKWSaveJob();

    JobResult Step();
    // After 0: the stored version's time; after JOB_UNCHANGED: the document's.
    FileTime VersionTime() const { return workHeader.lastWriteTime; }
    int32_t State() const { return state; }

private:
    // The actions answer true when their state is done.
    bool PrepareCopy();
    bool CopyDocument();
    bool StartDelta();
    bool ComputeDelta();
    bool AssembleArchive();
    bool CopyNewContent();
    // The assembling answers platform errors, but for the two helpers that
    // only read and write through the file layer: they answer its status.
    ErrCode StartAssembly();
    ErrCode CopyKeptPiece(uint32_t* budget);
    ErrCode CopyDeltaPiece(uint32_t* budget);
    FileStatus NoteKeptSegments();
    ErrCode CarryOverArchiveChanges();
    FileStatus CarryOverDeletedFlags(KWFile old);
    void EndDelta();
    void ReleaseFiles();

    CKWString archivePath;
    CKWString documentPath;
    CKWString workDirectory;
    int32_t state = STATE_CONSTRUCTED;
    CKWDocumentCopy document;
    CKWString copyPath;
    CKWString deltaPath;
    CKWString newArchivePath;
    PlatFile archiveFile = PLAT_NO_FILE;
    PlatFile copyFile = PLAT_NO_FILE;
    PlatFile deltaFile = PLAT_NO_FILE;
    PlatFile newArchiveFile = PLAT_NO_FILE;
    SegmentHeader workHeader = {};
    SegmentHeader newestHeader = {};
    uint32_t newestOffset = 0;
    SegmentHeader firstKeptHeader = {};
    uint32_t firstKeptOffset = 0;
    CKWJobStatus status;
    uint32_t deltaPosition = 0;
    CKWDeltaGenerator delta;

    // What the old archive looked like when its kept segments were copied.
    struct KeptSegment {
        uint32_t length;
        uint32_t flags;
    };
    std::vector<KeptSegment> keptSegments;

    // The assembling, over as many steps as it needs.
    static const uint32_t ASSEMBLY_STEP_BYTES = 32768;
    PlatFileIdentity archiveIdentity = {};
    uint32_t keptCopied = 0;
    uint32_t deltaLength = 0;
    uint32_t deltaCopied = 0;
    int64_t flushedTo = 0;  // of the new archive
    enum ContentPhase { CONTENT_COPYING, CONTENT_WRITTEN, CONTENT_FLUSHED };
    ContentPhase contentPhase = CONTENT_COPYING;
};
