/*
 * Moves through the catalog one document at a time, doing at most one scan or job step per Step
 * call. ScanStep looks at currentItem and may start a create or save job; mode then routes the
 * following steps to that job, while currentItem stays put until the job ends. Advance picks the
 * next document, and KW_NO_ITEM marks the gap between passes. Job results are written to the
 * catalog here, and failures go through JobFailed, which either moves on or, on a full volume,
 * holds scanning until space returns.
 */
#include "engine.h"

#include "../archive/archivefile.h"
#include "../archive/archivedirectory.h"
#include "../archive/createjob.h"
#include "../archive/savejob.h"
#include "../base/paths.h"
#include "../catalog/versionsync.h"
#include "../delta/filelayer.h"

// The due tick starts at the current count, so the first scan is due at once. lastTick copies
// nextDueTick and relies on being declared after it.
CKWEngine::CKWEngine(CKWArchiveDirectory& archiveDirectory, CKWCatalog& tree, bool enabled,
                     const DrivePolicyTable& policy, CKWEngineSystem& host)
    : archiveDirectory(archiveDirectory),
      tree(tree),
      host(host),
      changeDetector(archiveDirectory, policy, host),
      enabled(enabled),
      nextDueTick(host.TickCount()),
      lastTick(nextDueTick) {}

// Defined here, where both job types are complete: the header only declares them, and unique_ptr
// needs the full type to delete one.
CKWEngine::~CKWEngine() {}

int CKWEngine::Step() {
    // A step must never stop to ask the user for a disk.
    uint32_t previous = PlatSuppressErrorBoxesFor();
    if (enabled) {
        switch (mode) {
        case ENGINE_SCANNING: ScanStep(); break;
        case ENGINE_CREATE_JOB: CreateJobStep(); break;
        case ENGINE_SAVE_JOB: SaveJobStep(); break;
        }
    }
    PlatRestoreErrorBoxes(previous);
    return ((enabled && mode != ENGINE_SCANNING) || currentItem != KW_NO_ITEM) ? 1 : 0;
}

uint32_t CKWEngine::MillisecondsUntilDue() const {
    if (!enabled) return ENGINE_NOTHING_DUE;
    if (mode != ENGINE_SCANNING) return 0;
    if (currentItem == KW_NO_ITEM) return ENGINE_NOTHING_DUE;
    uint32_t now = host.TickCount();
    // A count that wrapped since the last step is due at once, as ScanStep takes it.
    if (now >= nextDueTick || lastTick > now) return 0;
    return nextDueTick - now;
}

void CKWEngine::ScanStep() {
    jobSteps = 0;
    held = false;
    uint32_t now = host.TickCount();
    bool goOn = now >= nextDueTick || lastTick > now;  // the count wrapped
    lastTick = now;
    if (!goOn) return;
    nextDueTick += ENGINE_SCAN_INTERVAL_MS;
    // Late steps are not made up for: due at 100 and called at 500, the next due tick becomes 500,
    // not 101.
    if (now > nextDueTick) nextDueTick = now;

    if (spaceThreshold > 0) {
        int64_t free = FreeSpace();
        if (free == FREE_SPACE_UNKNOWN || free <= spaceThreshold) {
            held = true;  // the same document waits for space
            return;
        }
    }

    // Between passes there is no current item, so the record is null and this step only opens the
    // next pass.
    DocumentItem* record = currentItem ? tree.GetDocumentRecord(currentItem) : nullptr;
    if (!record) {
        Advance();
        return;
    }

    int32_t archive = changeDetector.ArchiveState(currentItem, *record);
    bool started = false;
    if (archive == ARCHIVE_MISSING) {
        tree.ForgetArchive(currentItem);
        record = tree.GetDocumentRecord(currentItem);
        if (!record) {
            Advance();
            return;
        }
    }
    bool adopted = false;
    if (archive == ARCHIVE_NONE || archive == ARCHIVE_MISSING) {
        // An archive made by a process that ended before its catalog was saved.
        if (AdoptOrphanArchive(tree, currentItem, &adopted) == 0 && adopted) {
            archive = ARCHIVE_OK;
            // Marked as checked, so CheckVersionsOnce below skips the sync for an archive just
            // adopted.
            checked.insert(currentItem);
        }
        record = tree.GetDocumentRecord(currentItem);
        if (!record) {
            Advance();
            return;
        }
    }
    if (archive == ARCHIVE_NONE || archive == ARCHIVE_MISSING) {
        createJob.reset(archiveDirectory.NewCreateArchiveJob(record->path, record->settings));
        if (createJob) {
            mode = ENGINE_CREATE_JOB;
            started = true;
        }
    }

    if (archive == ARCHIVE_OK) {
        CheckVersionsOnce(currentItem);
        record = tree.GetDocumentRecord(currentItem);
        if (!record) {
            Advance();
            return;
        }
    }

    // This runs even when a create job has just started, and still updates the tracking state. A
    // save job needs ARCHIVE_OK, so one step starts at most one job.
    int32_t document = changeDetector.DocumentState(currentItem, *record, true);
    switch (document) {
    case DOC_UNCHANGED:
    case DOC_CHANGED:
        if (record->trackingState != TRACKING_NORMAL) tree.SetTrackingState(currentItem, TRACKING_NORMAL);
        if (document == DOC_CHANGED && archive == ARCHIVE_OK) {
            // A store by another program (kwarc store) since the last look
            // would put the new item at the wrong index.
            SyncVersionsWithArchive(tree, currentItem);
            record = tree.GetDocumentRecord(currentItem);
            if (!record) break;
            saveJob.reset(archiveDirectory.NewSaveJob(record->path, record->archiveName));
            if (saveJob) {
                mode = ENGINE_SAVE_JOB;
                started = true;
            }
        }
        break;
    case DOC_MISSING:
        if (record->trackingState != TRACKING_UNREACHABLE) tree.SetTrackingState(currentItem, TRACKING_UNREACHABLE);
        break;
    default:
        break;
    }
    // A started job keeps its document as currentItem, the item the job steps write their results
    // to.
    if (!started) Advance();
}

void CKWEngine::CreateJobStep() {
    ++jobSteps;
    JobResult s = createJob->Step();
    if (s == JOB_CONTINUE) return;
    if (s != JOB_DONE) {
        JobFailed(s);
        return;
    }
    // If the document has left the catalog meanwhile, the finished job is not recorded there.
    if (DocumentItem* record = tree.GetDocumentRecord(currentItem)) {
        DocumentItem copy(*record);
        copy.archiveName = createJob->ArchiveName();
        tree.ReplaceDocumentRecord(currentItem, copy);
        VersionItem version;
        version.time = createJob->VersionTime();
        KWItem added;
        tree.AddVersion(currentItem, nullptr, version, &added, true);
    }
    EndJob(true);
    Advance();
}

void CKWEngine::SaveJobStep() {
    ++jobSteps;
    JobResult s = saveJob->Step();
    if (s == JOB_CONTINUE) return;
    if (s == JOB_DONE) {
        if (tree.GetDocumentRecord(currentItem)) {
            VersionItem version;
            version.time = saveJob->VersionTime();
            KWItem added = KW_NO_ITEM;
            if (tree.AddVersion(currentItem, nullptr, version, &added, true) == 0 && added)
                tree.PruneVersions(currentItem);
        }
    } else if (s == JOB_UNCHANGED) {
        if (DocumentItem* record = tree.GetDocumentRecord(currentItem)) {
            DocumentItem copy(*record);
            // No version is added; only lastSaved moves, the time from which DocumentState
            // measures the next change.
            copy.lastSaved = saveJob->VersionTime();
            tree.ReplaceDocumentRecord(currentItem, copy);
        }
    } else {
        // JobFailed may move currentItem on, so the document is remembered first.
        KWItem failedItem = currentItem;
        JobFailed(s);
        // A store that failed after its archive was replaced left a version the
        // items do not list.
        if (DocumentItem* record = tree.GetDocumentRecord(failedItem))
            if (!record->archiveName.IsEmpty()) SyncVersionsWithArchive(tree, failedItem);
        return;
    }
    EndJob(true);
    Advance();
}

void CKWEngine::EndJob(bool finished) {
    createJob.reset();
    saveJob.reset();
    mode = ENGINE_SCANNING;
    // A failed job leaves the threshold standing, so that repeated full volumes raise it further.
    if (finished) spaceThreshold = 0;
}

void CKWEngine::JobFailed(JobResult result) {
    ErrCode cause = StatusToSystemError(result);
    // Must come before EndJob, which resets the mode that NoteFailure uses to tell a save job from
    // a create job.
    NoteFailure(cause);
    EndJob(false);
    if (cause == ERR_DISK_FULL) {
        // Hold all work, and try this same document first once space is back.
        volumeFull = true;
        int64_t free = FreeSpace();
        // With no threshold yet and 1000000 bytes free, work waits for more than 2097152. If the
        // next job fills the volume again with 10000000 free, that is above the next step of
        // 4194304, so the threshold becomes 10000000.
        int64_t raised = spaceThreshold + ENGINE_SPACE_STEP;
        spaceThreshold = (free == FREE_SPACE_UNKNOWN || free < raised) ? raised : free;
        return;
    }
    Advance();
}

KWItem CKWEngine::FirstDocumentFrom(KWItem category) {
    for (KWItem c = category; c; c = tree.NextCategory(c))
        if (KWItem d = tree.FirstDocument(c)) return d;
    return KW_NO_ITEM;
}

void CKWEngine::Advance() {
    if (!currentItem) {
        changeDetector.BeginPass();
        currentItem = FirstDocumentFrom(tree.FirstCategory());
        return;
    }
    if (KWItem next = tree.NextDocument(currentItem)) {
        currentItem = next;
        return;
    }
    KWItem parent = tree.ParentOf(currentItem);
    // The parent is read before this because it is found through currentItem. When no later
    // category has a document, the item stays KW_NO_ITEM and the pass is over; the next Advance
    // begins a new one.
    currentItem = KW_NO_ITEM;
    if (parent) currentItem = FirstDocumentFrom(tree.NextCategory(parent));
}

// Dropping the item from `checked` lets a later look compare its versions again, whether or not it
// is current. Forgetting the current one also ends the pass: the documents after it wait for the
// next.
void CKWEngine::ForgetItem(KWItem item) {
    checked.erase(item);
    if (!item || item != currentItem) return;
    createJob.reset();
    saveJob.reset();
    mode = ENGINE_SCANNING;
    currentItem = KW_NO_ITEM;
}

CKWString CKWEngine::ArchiveVolumeRoot() {
    if (archiveVolumeRoot.IsEmpty()) GetVolumeRoot(archiveDirectory.GetPath(), &archiveVolumeRoot);
    return archiveVolumeRoot;
}

int64_t CKWEngine::FreeSpace() {
    uint64_t free = 0;
    if (host.FreeSpace(ArchiveVolumeRoot(), &free) != 0) return FREE_SPACE_UNKNOWN;
    // Clamped because a plain cast could turn a huge value negative: 2^64 - 1 would become -1,
    // which is FREE_SPACE_UNKNOWN.
    return free > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(free);
}

void CKWEngine::CheckVersionsOnce(KWItem document) {
    // Once per document and run: a catalog saved before the process ended
    // may list fewer or other versions than the archive holds.
    if (!checked.insert(document).second) return;
    ErrCode err = SyncVersionsWithArchive(tree, document);
    // An archive another process holds just now is checked at the next look.
    if (err == ERR_SHARING_VIOLATION) checked.erase(document);
    // A damaged one is told, once, with its file: it would otherwise only
    // show as stores that fail.
    const DocumentItem* record = tree.GetDocumentRecord(document);
    if (err == ERR_ARCHIVE_DAMAGED && record) {
        ++failureCount;
        lastFailure = KWJobFailure();
        lastFailure.document = document;
        lastFailure.cause = err;
        archiveDirectory.ArchivePath(record->archiveName, &lastFailure.path);
    }
}

// Narrows down which path to name. A full or unwritable archive folder comes first; otherwise the
// document is opened as a test, and if that fails its own error replaces `cause`. With a readable
// document, a save job names its archive or the lock on it, and a create job the folder. It reads
// mode and currentItem, so it must run while the job is still current.
void CKWEngine::NoteFailure(ErrCode cause) {
    ++failureCount;
    lastFailure = KWJobFailure();
    lastFailure.document = currentItem;
    lastFailure.cause = cause;
    const DocumentItem* record = tree.GetDocumentRecord(currentItem);
    CKWString folder = archiveDirectory.GetPath();
    if (lastFailure.cause == ERR_DISK_FULL || !archiveDirectory.IsWritable() || !record) {
        lastFailure.path = folder;
        return;
    }
    PlatFile file = PLAT_NO_FILE;
    ErrCode unreadable = PlatOpenFile(record->path, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file);
    if (!unreadable) PlatCloseFile(file);
    if (unreadable) {
        lastFailure.path = record->path;
        lastFailure.cause = unreadable;
    } else if (mode == ENGINE_SAVE_JOB && archiveDirectory.ArchivePath(record->archiveName, &lastFailure.path) == 0) {
        // The document reads and the folder takes files: the archive is at
        // fault, or the lock file of another writer that holds it.
        CKWString held = cause == ERR_SHARING_VIOLATION ? HeldArchiveLockPath(lastFailure.path) : CKWString();
        if (!held.IsEmpty()) lastFailure.path = held;
    } else {
        lastFailure.path = folder;
    }
}
