// A headless tracker over real files in a fresh folder, with a clock the test
// turns by hand.
#pragma once
#include <memory>
#include <string>

#include "catalog/catalogtext.h"
#include "engine/headless.h"
#include "support/fsfixture.h"

class ManualClock : public CKWEngineSystem {
public:
    uint32_t TickCount() override { return tick; }
    FileTime CurrentTime() override { return now; }
    ErrCode FreeSpace(const char*, uint64_t* freeBytes) override {
        *freeBytes = freeBytes_;
        return 0;
    }
    uint32_t tick = 1000;
    FileTime now = 133000000000000000ULL;
    uint64_t freeBytes_ = 1ULL << 40;
};

const FileTime kSecond = FILETIME_TICKS_PER_SECOND;
const FileTime kMinute = 60 * kSecond;

class EngineTest : public FsTest {
protected:
    void SetUp() override;
    CKWEngine& Engine() { return tracker->Engine(); }
    CKWCatalog& Catalog() { return tracker->Catalog(); }

    // A document with content and last-write time, tracked.
    KWItem Track(const std::string& name, const std::string& content, FileTime written);
    void Save(const std::string& name, const std::string& content, FileTime written);
    std::string DocPath(const std::string& name) const { return docs + PLAT_PATH_SEPARATOR + name; }
    // Steps, a tick apart, until the engine has no more work; answers the steps taken.
    int RunPass();
    // Steps until a save job has begun.
    void StartSaveJob();
    int VersionCount(KWItem document) { return Catalog().CountVersions(document); }
    DocumentItem& Record(KWItem document) { return *Catalog().GetDocumentRecord(document); }
    // Files in the archive folder other than archives and the catalog.
    std::vector<std::string> StrayFiles();

    ManualClock clock;
    DrivePolicyTable policy;
    std::string archive, docs;
    std::unique_ptr<CKWHeadlessTracker> tracker;
};
