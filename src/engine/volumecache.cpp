/*
 * Decides for a document's path whether its volume counts as reachable, and limits how often the
 * disk is asked. VolumeTest finds the volume root, looks up or adds its entry, and repeats the
 * attribute query only when the interval from the drive policy has run out. BeginPass must come
 * before each round of tests, because it clears the per-pass marks and the remembered folder.
 */
#include "volumecache.h"

#include <climits>
#include <new>

#include "../base/paths.h"
#include "../catalog/catalogtext.h"

CKWEngineSystem& RealSystem() {
    static CKWEngineSystem system;
    return system;
}

int32_t SecondsBetween(FileTime a, FileTime b) {
    const int64_t tick = static_cast<int64_t>(FILETIME_TICKS_PER_SECOND);
    // Each time is cut to whole seconds before subtracting, so 20000000 and 19999999 ticks give 2
    // - 1 = 1, though they lie only 100 ns apart.
    int64_t d = static_cast<int64_t>(a) / tick - static_cast<int64_t>(b) / tick;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < -INT32_MAX) return -INT32_MAX;
    return static_cast<int32_t>(d);
}

CKWVolumeCache::~CKWVolumeCache() { delete[] entries; }

VolumeEntry* CKWVolumeCache::Find(const CKWString& root) {
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].root == root) return &entries[i];
    return nullptr;
}

VolumeEntry* CKWVolumeCache::Add(const CKWString& root, uint32_t driveTypeHint) {
    // Growth moves the entries (10, 20, 40 and so on), so a pointer from an earlier Find or Add is
    // stale after this call. On failed allocation the old array stays as it was.
    if (count == capacity) {
        uint32_t grown = capacity ? capacity * 2 : 10;
        VolumeEntry* bigger = new (std::nothrow) VolumeEntry[grown];
        if (!bigger) return nullptr;
        for (uint32_t i = 0; i < count; ++i) bigger[i] = static_cast<VolumeEntry&&>(entries[i]);
        delete[] entries;
        entries = bigger;
        capacity = grown;
    }
    VolumeEntry& e = entries[count];
    e = VolumeEntry();
    e.root = root;
    e.driveType = driveTypeHint ? static_cast<int32_t>(driveTypeHint) : PlatGetDriveType(root);
    policy.GetDrivePolicy(e.driveType, &e.reachableInterval, &e.unreachableInterval);
    ++count;
    return &e;
}

int32_t CKWVolumeCache::VolumeTest(const char* documentPath, uint32_t driveTypeHint, bool usePassResult) {
    // Documents of one folder share a volume: its root is found once a pass.
    CKWString folder = PathDirectory(documentPath);
    // An empty folder never counts as a match, so its root is looked up on each call.
    if (folder.IsEmpty() || folder != lastFolder) {
        GetVolumeRoot(documentPath, &lastRoot);
        lastFolder = folder;
    }
    const CKWString& root = lastRoot;
    VolumeEntry* e = Find(root);
    bool isNew = false;
    if (!e) {
        // The record's drive type was taken from the root of the path. Where
        // volumes are mounted inside other volumes (POSIX) that root is not
        // the volume's, and the type is asked of the volume itself.
        CKWString pathRoot;
        GetPathRoot(documentPath, &pathRoot);
        e = Add(root, pathRoot == root ? driveTypeHint : 0);
        if (!e) return VOLUME_NEW;
        isNew = true;
    }
    if (usePassResult && e->testedThisPass) return e->state;

    FileTime now = host.CurrentTime();
    bool due = isNew;
    if (!due) {
        int32_t d = SecondsBetween(now, e->lastTestTime);
        int32_t interval = e->lastError ? e->unreachableInterval : e->reachableInterval;
        // A negative difference means the clock was set back; the stored time is then useless and
        // the volume is tested again.
        due = d < 0 || d >= interval;
    }
    if (due) {
        e->lastTestTime = now;
        uint32_t attributes;
        ErrCode err = PlatGetAttributes(e->root, &attributes);
        e->lastError = err;
        e->state = err ? VOLUME_UNREACHABLE : VOLUME_TESTED;
    } else if (e->state == VOLUME_TESTED) {
        // An earlier success still within its interval is reported as trusted, not tested; an
        // unreachable volume keeps its state until the next test is due.
        e->state = VOLUME_TRUSTED;
    }
    e->testedThisPass = true;
    return e->state;
}

void CKWVolumeCache::BeginPass() {
    lastFolder.Clear();
    for (uint32_t i = 0; i < count; ++i) entries[i].testedThisPass = false;
}

void CKWVolumeCache::ForgetTestTimes() {
    // Time 0 lies so far back that SecondsBetween clamps to INT32_MAX, which reaches any interval.
    // A result already marked for this pass is still returned when usePassResult is set.
    for (uint32_t i = 0; i < count; ++i) entries[i].lastTestTime = 0;
}
