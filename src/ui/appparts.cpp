#include "appparts.h"

#include "mainwindow.h"
#include "printsetup.h"
#include "printwindow.h"
#include "base/strings.h"
#include "resources/resource.h"

CKWAppCatalog::CKWAppCatalog(std::shared_ptr<CKWAppCore> core) : core(core) {}

CKWAppCatalog::~CKWAppCatalog() { DestroyTreeWindow(); }

CKWString CKWAppCatalog::CatalogFileName() const { return core->treeView.Catalog().CatalogFileName(); }

bool CKWAppCatalog::CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) {
    CKWMainWindow* main = core->mainWindow;
    if (main) {
        dialogHelp.reset(new CKWDialogHelp(main));
        core->treeView.SetHelp(dialogHelp.get());
        core->drivePolicy = main->settings.drivePolicy;
    }
    core->treeView.SetArchiveDirectory(&directory);
    core->treeCreated = core->treeView.Create(parent, area, IDC_TREE);
    if (!core->treeCreated) return false;
    core->engine.reset(
        new CKWEngine(directory, core->treeView.Catalog(), true, core->drivePolicy));
    return true;
}

HWND CKWAppCatalog::GetWindow() const { return core->treeCreated ? core->treeView.hwnd : nullptr; }

void CKWAppCatalog::DestroyTreeWindow() {
    // The engine walks the tree: it goes first. Destroying the window saves the catalog.
    core->engine.reset();
    if (core->treeView.hwnd) core->treeView.Destroy();
    core->treeCreated = false;
}

KWRecordKind CKWAppCatalog::GetSelectionKind() {
    return GetWindow() ? core->treeView.GetSelectionKind() : RECORD_NONE;
}

bool CKWAppCatalog::IsChanged() const { return GetWindow() && core->treeView.IsChanged(); }

void CKWAppCatalog::ClearChanged() {
    if (GetWindow()) core->treeView.ClearChanged();
}

ErrCode CKWAppCatalog::SaveCatalog() { return GetWindow() ? core->treeView.SaveCatalog() : KW_FAILED; }

void CKWAppCatalog::RunOnTree(void (CKWItemCommands::*command)()) {
    if (GetWindow()) (core->treeView.Commands().*command)();
}

void CKWAppCatalog::ShowSettingsSheet() {
    CKWMainWindow* main = core->mainWindow;
    CKWCatalog* catalog = GetWindow() ? &core->treeView.Catalog() : nullptr;
    KWItem selected = catalog ? catalog->GetSelectedItem() : KW_NO_ITEM;
    RunSettingsSheet(core->instance, main ? main->hwnd : nullptr, catalog, selected, this, dialogHelp.get());
}

void CKWAppCatalog::PageSetup() {
    // Page Setup belongs to the tree window; without one the main window owns it.
    HWND owner = GetWindow();
    if (!owner && core->mainWindow) owner = core->mainWindow->hwnd;
    RunPageSetup(owner, ProcessPageSetup());
}

void CKWAppCatalog::PrintWindow() {
    if (!GetWindow()) return;
    RunPrintWindow(core->treeView.hwnd, core->treeView.hwnd, core->treeView.Catalog(), ProcessPageSetup());
}

CKWString CKWAppCatalog::GetConfiguredArchivePath() {
    return core->mainWindow ? core->mainWindow->GetConfiguredArchivePath() : CKWString();
}

void CKWAppCatalog::RequestArchivePathChange(const char* path) {
    if (core->mainWindow) core->mainWindow->RequestArchivePathChange(path);
}
