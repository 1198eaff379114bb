// Makes the archive file of a document that has none and stores the
// document's content in it as the first version, one chunk per step. The
// archive is built under a temporary name and gets its own name only when it
// is complete and on disk, so no name ever stands for a partial archive.
#pragma once
#include "../base/kwstring.h"
#include "../delta/segments.h"
#include "itemsettings.h"
#include "jobfiles.h"
#include "jobstatus.h"

class CKWCreateArchiveJob {
public:
    enum : int32_t { STATE_START = 0, STATE_COPYING = 1, STATE_FINISHED = 2, STATE_FAILED = 3 };

    CKWCreateArchiveJob(const char* directoryPath, const char* documentPath, const ItemSettings& settings);
    // Closes what is open; an archive that was not finished is deleted.
    virtual ~CKWCreateArchiveJob();

    JobResult Step();
    const CKWString& ArchiveName() const { return archiveName; }
    FileTime VersionTime() const { return segmentHeader.lastWriteTime; }
    int32_t State() const { return state; }

private:
    void Start();
    void CopyNextChunk();
    ErrCode Finish();
    void Fail();

    CKWString directoryPath;
    CKWString documentPath;
    ItemSettings settings;
    int32_t state = STATE_START;
    CKWDocumentCopy document;
    CKWString archiveName;
    CKWString archivePath;
    CKWString buildPath;  // the archive while it is built
    PlatFile archiveFile = PLAT_NO_FILE;
    int64_t flushedTo = 0;
    SegmentHeader segmentHeader = {};
    CKWJobStatus status;
};
