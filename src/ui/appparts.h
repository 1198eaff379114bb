// The real catalog part behind the main window's seam: the catalog tree window
// with its commands and dialogs over the main window's archive directory, and
// the tracking engine it makes over the loaded catalog.
#pragma once
#include <memory>

#include "archive/archivedirectory.h"
#include "engine/engine.h"
#include "helprequests.h"
#include "dialogssettings.h"
#include "mainparts.h"
#include "treeview.h"

class CKWMainWindow;

class CKWAppCatalog : public CKWCatalogView {
public:
    explicit CKWAppCatalog(HINSTANCE instance) : instance(instance), treeView(instance) {}
    ~CKWAppCatalog() override;
    // The window that owns this part: the owner of the sheet and its settings.
    void SetMainWindow(CKWMainWindow* main) { mainWindow = main; }

    CKWString CatalogFileName() const override;
    bool CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) override;
    std::unique_ptr<CKWEngineLink> MakeEngine(CKWArchiveDirectory& directory, const DrivePolicyTable& policy) override;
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

private:
    // Only ever called with a tree window.
    void RunOnTree(void (CKWItemCommands::*command)());

    HINSTANCE instance;
    CKWMainWindow* mainWindow = nullptr;
    CKWTreeView treeView;
    bool treeCreated = false;
    std::unique_ptr<CKWDialogHelp> dialogHelp;
};
