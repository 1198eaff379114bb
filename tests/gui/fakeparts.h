// Stand-ins for the catalog tree and the engine it makes that record what the
// main window asked of them. The catalog's tree is a real tree control whose
// items carry their selection kind.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/mainparts.h"

// Answers come from the public fields, which a test sets beforehand; requests are counted or
// listed in the fields beside them. No work is done, so a call to Step changes nothing but its
// count.
class FakeEngine : public CKWEngineLink {
public:
    int Step() override { ++steps; return stepAnswer; }
    uint32_t MillisecondsUntilDue() const override { return untilDue; }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsWorking() const override { return working; }
    int32_t GetJobSteps() const override { return jobSteps; }
    bool IsVolumeFull() const override { return volumeFull; }
    // Clears the flag as well as counting, so IsVolumeFull answers false afterwards until a test
    // sets it again.
    void ClearVolumeFull() override { volumeFull = false; ++volumeFullCleared; }
    void ResetSpaceThreshold() override { ++thresholdResets; }
    void ForgetVolumeTestTimes() override { ++testTimesForgotten; }
    // Keeps the bare pointers in call order, repeats included; they are for comparing, as the
    // items may be gone by then.
    void ForgetItem(KWTreeItem* item) override { forgotten.push_back(item); }

    int steps = 0;
    int stepAnswer = 0;
    uint32_t untilDue = 0;
    bool enabled = true;
    bool working = false;
    int32_t jobSteps = 0;
    bool volumeFull = false;
    int volumeFullCleared = 0;
    int thresholdResets = 0;
    int testTimesForgotten = 0;
    std::vector<KWTreeItem*> forgotten;
};

// Commands are only tallied by name in `calls`: DeleteSelected, for one, leaves the tree's items
// in place. Only the window, the selection and the changed flag behave like working parts.
class FakeCatalog : public CKWCatalogView {
public:
    // With false, CreateTreeWindow fails, which lets a test see how its caller copes.
    explicit FakeCatalog(bool withWindow = true) : withWindow_(withWindow) {}
    CKWString CatalogFileName() const override { return "Keepwrt.kwl"; }
    bool CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) override;
    // A recording engine, which the window owns; `engine` points at it.
    std::unique_ptr<CKWEngineLink> MakeEngine(CKWArchiveDirectory&, const DrivePolicyTable&) override {
        // This pointer does not own the engine: it dangles once the returned owner is destroyed,
        // and a second call points it at the newer engine.
        engine = new FakeEngine;
        return std::unique_ptr<CKWEngineLink>(engine);
    }
    HWND GetWindow() const override { return window_; }
    void DestroyTreeWindow() override;
    KWRecordKind GetSelectionKind() override;
    bool IsChanged() const override { return changed; }
    void ClearChanged() override { changed = false; }
    ErrCode SaveCatalog() override {
        ++calls["SaveCatalog"];
        // SetErrorMode returns the mode it replaces, so setting 0 reads the current one and the
        // next line puts it back.
        errorModeAtSave = SetErrorMode(0);
        SetErrorMode(errorModeAtSave);
        return 0;
    }
    void OpenSelected() override { ++calls["OpenSelected"]; }
    void PrintSelected() override { ++calls["PrintSelected"]; }
    void OpenContainingFolder() override { ++calls["OpenContainingFolder"]; }
    void CopySelectedTo() override { ++calls["CopySelectedTo"]; }
    void DeleteSelected() override { ++calls["DeleteSelected"]; }
    void DeleteVersionsOfSelected() override { ++calls["DeleteVersionsOfSelected"]; }
    void ShowSettingsSheet() override { ++calls["ShowSettingsSheet"]; }
    void PageSetup() override { ++calls["PageSetup"]; }
    void PrintWindow() override { ++calls["PrintWindow"]; }

    // An item of `kind` under `parent` (null: at the root).
    HTREEITEM Add(const char* text, KWRecordKind kind, HTREEITEM parent = nullptr);
    void Select(HTREEITEM item);
    HTREEITEM Selected() const;

    bool changed = false;
    // Looking up a name with [] that was never called gives 0. "SaveCatalog" is also counted when
    // DestroyTreeWindow destroys a live tree.
    std::map<std::string, int> calls;
    UINT errorModeAtSave = 0;
    FakeEngine* engine = nullptr;

private:
    bool withWindow_;
    HWND window_ = nullptr;
};

