// The real parts behind the main window's seams: the catalog tree window with
// its commands and dialogs, and the tracking engine, both over the main
// window's archive directory. Both seams share one core, which the main window
// object owns through them.
#pragma once
#include <memory>

#include "archive/archivedirectory.h"
#include "engine/engine.h"
#include "helprequests.h"
#include "dialogssettings.h"
#include "mainparts.h"
#include "treeview.h"

class CKWMainWindow;

struct CKWAppCore {
    explicit CKWAppCore(HINSTANCE instance) : instance(instance), treeView(instance) {}
    HINSTANCE instance;
    CKWMainWindow* mainWindow = nullptr;
    CKWTreeView treeView;
    bool treeCreated = false;
    DrivePolicyTable drivePolicy;
    std::unique_ptr<CKWEngine> engine;  // made with the tree, since it walks the tree's catalog
};

class CKWAppCatalog : public CKWCatalogView, public CKWSettingsOwner {
public:
    explicit CKWAppCatalog(std::shared_ptr<CKWAppCore> core);
    ~CKWAppCatalog() override;

    CKWString CatalogFileName() const override;
    bool CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) override;
    HWND GetWindow() const override;
    void DestroyTreeWindow() override;
    KWRecordKind GetSelectionKind() override;
    bool IsChanged() const override;
    void ClearChanged() override;
    ErrCode SaveCatalog() override;

    void OpenSelected() override { RunOnTree(&CKWItemCommands::OpenSelected); }
    void PrintSelected() override { RunOnTree(&CKWItemCommands::PrintSelected); }
    void OpenContainingFolder() override { RunOnTree(&CKWItemCommands::OpenContainingFolder); }
    void CopySelectedTo() override { RunOnTree(&CKWItemCommands::CopySelectedTo); }
    void DeleteSelected() override { RunOnTree(&CKWItemCommands::DeleteSelected); }
    void DeleteVersionsOfSelected() override { RunOnTree(&CKWItemCommands::DeleteVersionsOfSelected); }
    void ShowSettingsSheet() override;
    void PageSetup() override;
    void PrintWindow() override;

    CKWString GetConfiguredArchivePath() override;
    void RequestArchivePathChange(const char* path) override;

private:
    void RunOnTree(void (CKWItemCommands::*command)());

    std::shared_ptr<CKWAppCore> core;
    std::unique_ptr<CKWDialogHelp> dialogHelp;
};

class CKWAppEngine : public CKWEngineLink {
public:
    explicit CKWAppEngine(std::shared_ptr<CKWAppCore> core) : core(core) {}
    int Step() override { return core->engine ? core->engine->Step() : 0; }
    void SetEnabled(bool enabled) override {
        if (core->engine) core->engine->SetEnabled(enabled);
    }
    bool IsWorking() const override { return core->engine && core->engine->IsWorking(); }
    int32_t GetJobSteps() const override { return core->engine ? core->engine->GetJobSteps() : 0; }
    bool IsVolumeFull() const override { return core->engine && core->engine->IsVolumeFull(); }
    void ClearVolumeFull() override {
        if (core->engine) core->engine->ClearVolumeFull();
    }
    void ResetSpaceThreshold() override {
        if (core->engine) core->engine->ResetSpaceThreshold();
    }
    void ForgetVolumeTestTimes() override {
        if (core->engine) core->engine->ChangeDetector().ForgetTestTimes();
    }
    void ForgetItem(KWTreeItem* item) override {
        if (core->engine) core->engine->ForgetItem(item);
    }

private:
    std::shared_ptr<CKWAppCore> core;
};
