// For one tracked document: has it a usable archive, and is a version due?
// Reads the document's record and never changes it.
#pragma once
#include "../catalog/records.h"
#include "../catalog/treestore.h"
#include "volumecache.h"

class CKWArchiveDirectory;

enum : int32_t { ARCHIVE_OK = 100, ARCHIVE_NONE = 101, ARCHIVE_MISSING = 102 };
enum : int32_t {
    DOC_UNCHANGED = 200,
    DOC_CHANGED = 201,
    DOC_UNREADABLE = 202,
    DOC_MISSING = 203,
    DOC_SKIPPED = 204,
};

class CKWChangeDetector {
public:
    CKWChangeDetector(CKWArchiveDirectory& archiveDirectory, const DrivePolicyTable& policy, CKWEngineSystem& host)
        : archiveDirectory(archiveDirectory), volumeCache(policy, host) {}
    virtual ~CKWChangeDetector() {}

    int32_t ArchiveState(KWItem item, const DocumentItem& record);
    int32_t DocumentState(KWItem item, const DocumentItem& record, bool usePassResult);
    void BeginPass() { volumeCache.BeginPass(); }
    void ForgetTestTimes() { volumeCache.ForgetTestTimes(); }
    CKWVolumeCache& VolumeCache() { return volumeCache; }

private:
    CKWArchiveDirectory& archiveDirectory;
    CKWVolumeCache volumeCache;
};
