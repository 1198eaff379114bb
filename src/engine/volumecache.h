// Reachability of the volumes that hold tracked documents, so that slow or
// missing volumes are touched only as often as the drive policy allows.
#pragma once
#include <cstdint>

#include "../base/kwstring.h"
#include "drivepolicy.h"
#include "system.h"

enum : int32_t { VOLUME_TESTED = 0, VOLUME_TRUSTED = 1, VOLUME_UNREACHABLE = 2, VOLUME_NEW = 3 };

struct VolumeEntry {
    CKWString root;
    int32_t driveType = 0;
    int32_t reachableInterval = 0;
    int32_t unreachableInterval = 0;
    FileTime lastTestTime = 0;
    int32_t lastError = 0;
    int32_t state = VOLUME_NEW;
    bool testedThisPass = false;
};

// Whole seconds from b to a, clamped to +-2147483647.
int32_t SecondsBetween(FileTime a, FileTime b);

class CKWVolumeCache {
public:
    CKWVolumeCache(const DrivePolicyTable& policy, CKWEngineSystem& host) : policy(policy), host(host) {}
    virtual ~CKWVolumeCache();
    CKWVolumeCache(const CKWVolumeCache&) = delete;
    CKWVolumeCache& operator=(const CKWVolumeCache&) = delete;

    int32_t VolumeTest(const char* documentPath, uint32_t driveTypeHint, bool usePassResult);
    void BeginPass();
    void ForgetTestTimes();

    uint32_t Count() const { return count; }
    const VolumeEntry& Entry(uint32_t i) const { return entries[i]; }

private:
    VolumeEntry* Find(const CKWString& root);
    VolumeEntry* Add(const CKWString& root, uint32_t driveTypeHint);

    const DrivePolicyTable& policy;
    CKWEngineSystem& host;
    VolumeEntry* entries = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    CKWString lastFolder, lastRoot;
};
