#include "appparts.h"

#include "mainwindow.h"
#include "printsetup.h"
#include "printwindow.h"
#include "base/strings.h"
#include "resources/resource.h"

CKWAppCatalog::~CKWAppCatalog() { DestroyTreeWindow(); }

CKWString CKWAppCatalog::CatalogFileName() const { return treeView.Catalog().CatalogFileName(); }

bool CKWAppCatalog::CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) {
    if (mainWindow) {
        dialogHelp.reset(new CKWDialogHelp(mainWindow));
        treeView.SetHelp(dialogHelp.get());
    }
    treeView.SetArchiveDirectory(&directory);
    treeCreated = treeView.Create(parent, area, IDC_TREE);
    return treeCreated;
}

std::unique_ptr<CKWEngineLink> CKWAppCatalog::MakeEngine(CKWArchiveDirectory& directory,
                                                         const DrivePolicyTable& policy) {
    return std::unique_ptr<CKWEngineLink>(new CKWEngine(directory, treeView.Catalog(), true, policy));
}

HWND CKWAppCatalog::GetWindow() const { return treeCreated ? treeView.hwnd : nullptr; }

void CKWAppCatalog::DestroyTreeWindow() {
    // Destroying the window saves the catalog.
    if (treeView.hwnd) treeView.Destroy();
    treeCreated = false;
}

KWRecordKind CKWAppCatalog::GetSelectionKind() {
    return GetWindow() ? treeView.GetSelectionKind() : RECORD_NONE;
}

bool CKWAppCatalog::IsChanged() const { return GetWindow() && treeView.IsChanged(); }

void CKWAppCatalog::ClearChanged() {
    if (GetWindow()) treeView.ClearChanged();
}

ErrCode CKWAppCatalog::SaveCatalog() { return GetWindow() ? treeView.SaveCatalog() : KW_FAILED; }

void CKWAppCatalog::RunOnTree(void (CKWItemCommands::*command)()) {
    if (GetWindow()) (treeView.Commands().*command)();
}

void CKWAppCatalog::ShowSettingsSheet() {
    CKWCatalog* catalog = GetWindow() ? &treeView.Catalog() : nullptr;
    KWItem selected = catalog ? catalog->GetSelectedItem() : KW_NO_ITEM;
    RunSettingsSheet(instance, mainWindow ? mainWindow->hwnd : nullptr, catalog, selected, this, dialogHelp.get());
}

void CKWAppCatalog::PageSetup() {
    // Page Setup belongs to the tree window; without one the main window owns it.
    HWND owner = GetWindow();
    if (!owner && mainWindow) owner = mainWindow->hwnd;
    RunPageSetup(owner, ProcessPageSetup());
}

void CKWAppCatalog::PrintWindow() {
    if (!GetWindow()) return;
    RunPrintWindow(treeView.hwnd, treeView.hwnd, treeView.Catalog(), ProcessPageSetup());
}

CKWString CKWAppCatalog::GetConfiguredArchivePath() {
    return mainWindow ? mainWindow->GetConfiguredArchivePath() : CKWString();
}

void CKWAppCatalog::RequestArchivePathChange(const char* path) {
    if (mainWindow) mainWindow->RequestArchivePathChange(path);
}
