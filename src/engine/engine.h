// The tracking engine: walks the catalog in passes, one document or one job
// step per call, stores versions of changed documents and holds all work back
// while the archive volume is full. No thread, no timer: the idle loop drives it.
#pragma once
#include <memory>
#include <unordered_set>

#include "../archive/jobstatus.h"
#include "../catalog/catalog.h"
#include "changedetector.h"

class CKWArchiveDirectory;
class CKWCreateArchiveJob;
class CKWSaveJob;

enum : int32_t { ENGINE_SCANNING = 0, ENGINE_CREATE_JOB = 1, ENGINE_SAVE_JOB = 2 };

const uint32_t ENGINE_SCAN_INTERVAL_MS = 1;
const uint32_t ENGINE_NOTHING_DUE = 0xFFFFFFFFu;
const int64_t ENGINE_SPACE_STEP = 2097152;  // how far each full volume raises the free space awaited
const int64_t FREE_SPACE_UNKNOWN = -1;      // the system could not tell the free space

// What the last failed job left behind: its document, the folder or file that
// failed (the archive folder for a full volume or one that cannot be written)
// and the platform's cause.
struct KWJobFailure {
    KWItem document = KW_NO_ITEM;
    CKWString path;
    ErrCode cause = 0;
};

// The engine as the program's idle loop and commands drive it; the GUI tests
// put a recording one in its place.
class CKWEngineLink {
public:
    virtual ~CKWEngineLink() {}
    // One step; 1 while more work is pending.
    virtual int Step() = 0;
    // How long the caller may wait before the next step has anything to do:
    // 0 while a job runs or the next document is due, the milliseconds until
    // it is due while a pass is paced, ENGINE_NOTHING_DUE between passes.
    // Waiting it out (for a message, or asleep) costs nothing; stepping
    // meanwhile only reads the clock.
    virtual uint32_t MillisecondsUntilDue() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsWorking() const = 0;
    virtual int32_t GetJobSteps() const = 0;
    virtual bool IsVolumeFull() const = 0;
    virtual void ClearVolumeFull() = 0;
    // Refresh: the space hold and the change detector's volume test times.
    virtual void ResetSpaceThreshold() = 0;
    virtual void ForgetVolumeTestTimes() = 0;
    // Before `item` goes away or its archive changes: abandon the job on it.
    virtual void ForgetItem(KWItem item) = 0;
};

class CKWEngine : public CKWEngineLink {
public:
    CKWEngine(CKWArchiveDirectory& archiveDirectory, CKWCatalog& tree, bool enabled, const DrivePolicyTable& policy,
              CKWEngineSystem& host = RealSystem());
    ~CKWEngine() override;
    CKWEngine(const CKWEngine&) = delete;
    CKWEngine& operator=(const CKWEngine&) = delete;

    // 1 while more work is pending (a job runs, or a pass is under way).
    int Step() override;
    uint32_t MillisecondsUntilDue() const override;
    void SetEnabled(bool on) override { enabled = on; }
    bool IsWorking() const override { return enabled && mode != ENGINE_SCANNING; }
    int32_t GetJobSteps() const override { return jobSteps; }
    bool IsVolumeFull() const override { return volumeFull; }
    void ClearVolumeFull() override { volumeFull = false; }
    void ResetSpaceThreshold() override { spaceThreshold = 0; }
    void ForgetVolumeTestTimes() override { changeDetector.ForgetTestTimes(); }
    // The last scanning step found the volume still too full and did nothing.
    bool IsHeld() const { return held; }
    // Failed jobs so far, and the last one.
    uint32_t FailureCount() const { return failureCount; }
    const KWJobFailure& LastFailure() const { return lastFailure; }
    void ForgetItem(KWItem item) override;

    CKWChangeDetector& ChangeDetector() { return changeDetector; }
    int32_t Mode() const { return mode; }
    KWItem CurrentItem() const { return currentItem; }
    int64_t SpaceThreshold() const { return spaceThreshold; }
    // The root of the archive folder's volume, for the Archive Volume Full text.
    CKWString ArchiveVolumeRoot();

private:
    void ScanStep();
    void CreateJobStep();
    void SaveJobStep();
    void EndJob(bool finished);
    // Converts the failed job's answer to its platform error once, here.
    void JobFailed(JobResult result);
    // `cause` is a platform error.
    void NoteFailure(ErrCode cause);
    void CheckVersionsOnce(KWItem document);
    void Advance();
    KWItem FirstDocumentFrom(KWItem category);
    // The archive volume's free bytes, or FREE_SPACE_UNKNOWN.
    int64_t FreeSpace();

    CKWArchiveDirectory& archiveDirectory;
    CKWCatalog& tree;
    CKWEngineSystem& host;
    CKWChangeDetector changeDetector;
    bool enabled;
    int32_t mode = ENGINE_SCANNING;
    KWItem currentItem = KW_NO_ITEM;
    std::unique_ptr<CKWCreateArchiveJob> createJob;
    std::unique_ptr<CKWSaveJob> saveJob;
    uint32_t nextDueTick;
    uint32_t lastTick;
    int32_t jobSteps = 0;
    int64_t spaceThreshold = 0;
    bool volumeFull = false;
    CKWString archiveVolumeRoot;
    bool held = false;
    uint32_t failureCount = 0;
    KWJobFailure lastFailure;
    // Documents whose version items were checked against their archive.
    std::unordered_set<KWItem> checked;
};
