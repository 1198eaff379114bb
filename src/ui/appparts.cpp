/*
 * Joins the main window to the catalog tree: most calls pass straight to the tree view, which
 * holds the catalog that the engine, the settings sheet and printing also use. SetMainWindow has
 * to come before CreateTreeWindow for the tree to get dialog help. Settings and page setup also
 * work without a tree window.
 */
#include "appparts.h"

#include "mainwindow.h"
#include "printsetup.h"
#include "printwindow.h"
#include "base/strings.h"
#include "resources/resource.h"

// This body runs before the members are destroyed, so the tree window goes while `dialogHelp`,
// whose raw pointer the tree view was given, still exists.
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

// A window counts only once its creation has succeeded, so callers can take null as "no tree".
HWND CKWAppCatalog::GetWindow() const { return treeCreated ? treeView.hwnd : nullptr; }

// Tests the handle rather than `treeCreated`, so a window left by a failed creation is destroyed
// as well.
void CKWAppCatalog::DestroyTreeWindow() {
    // Destroying the window saves the catalog.
    if (treeView.hwnd) treeView.Destroy();
    treeCreated = false;
}

KWRecordKind CKWAppCatalog::GetSelectionKind() { return treeView.GetSelectionKind(); }

bool CKWAppCatalog::IsChanged() const { return treeView.IsChanged(); }

void CKWAppCatalog::ClearChanged() { treeView.ClearChanged(); }

ErrCode CKWAppCatalog::SaveCatalog() { return treeView.SaveCatalog(); }

void CKWAppCatalog::RunOnTree(void (CKWItemCommands::*command)()) { (treeView.Commands().*command)(); }

void CKWAppCatalog::ShowSettingsSheet() {
    // Without a tree window the sheet gets no catalog and KW_NO_ITEM as its selection.
    CKWCatalog* catalog = GetWindow() ? &treeView.Catalog() : nullptr;
    KWItem selected = catalog ? catalog->GetSelectedItem() : KW_NO_ITEM;
    RunSettingsSheet(instance, mainWindow ? mainWindow->hwnd : nullptr, catalog, selected, mainWindow,
                     dialogHelp.get());
}

void CKWAppCatalog::PageSetup() {
    // Page Setup belongs to the tree window; without one the main window owns it.
    HWND owner = GetWindow();
    if (!owner && mainWindow) owner = mainWindow->hwnd;
    RunPageSetup(owner, ProcessPageSetup());
}

void CKWAppCatalog::PrintWindow() {
    RunPrintWindow(treeView.hwnd, treeView.hwnd, treeView.Catalog(), ProcessPageSetup());
}
