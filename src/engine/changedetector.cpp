/*
 * Judges one document record against the disk, in the order volume, path, open file, interval.
 * DocumentState goes on to the next test only when the last one settles nothing, and a document on
 * an unreachable volume is reported missing without a look at its path.
 */
#include "changedetector.h"

#include "../archive/archivedirectory.h"

int32_t CKWChangeDetector::ArchiveState(KWItem, const DocumentItem& record) {
    if (record.archiveName.IsEmpty()) return ARCHIVE_NONE;
    return archiveDirectory.ArchiveExists(record.archiveName) == 0 ? ARCHIVE_OK : ARCHIVE_MISSING;
}

int32_t CKWChangeDetector::DocumentState(KWItem, const DocumentItem& record, bool usePassResult) {
    int32_t volume = volumeCache.VolumeTest(record.path, record.driveType, usePassResult);
    if (volume == VOLUME_UNREACHABLE) return DOC_MISSING;
    if (volume == VOLUME_TRUSTED) return DOC_SKIPPED;

    uint32_t attributes;
    FileTime lastWrite = 0;
    if (PlatGetAttributesAndLastWrite(record.path, &attributes, &lastWrite) != 0 || (attributes & PLAT_ATTR_DIRECTORY))
        return DOC_MISSING;
    // Most documents are unchanged at most looks: one look at the path tells.
    if (SecondsBetween(lastWrite, record.lastSaved) == 0) return DOC_UNCHANGED;

    PlatFile file;
    if (PlatOpenFile(record.path, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file) != 0)
        return DOC_UNREADABLE;
    ErrCode timeError = PlatGetFileTimes(file, nullptr, &lastWrite);
    PlatCloseFile(file);
    if (timeError) return DOC_UNREADABLE;

    // "When closed": a document its application still holds is not due yet.
    if (record.settings.saveTrigger != 0 && PlatTestExclusive(record.path) != 0) return DOC_UNCHANGED;

    int32_t d = SecondsBetween(lastWrite, record.lastSaved);
    if (d == 0) return DOC_UNCHANGED;
    const ItemSettings& s = record.settings;
    // An interval of 0 days, 1 hour and 30 minutes gives ((0 * 24 + 1) * 60 + 30) * 60 = 5400
    // seconds, so a difference of 5399 is not due yet. A negative difference is due whatever the
    // interval.
    int32_t minimum = static_cast<int32_t>(
        ((static_cast<uint32_t>(s.intervalDays) * 24u + static_cast<uint32_t>(s.intervalHours)) * 60u +
         static_cast<uint32_t>(s.intervalMinutes)) * 60u);
    return (d >= minimum || d < 0) ? DOC_CHANGED : DOC_UNCHANGED;
}
