// The catalog tree object: the system tree control, subclassed, that holds the
// catalog and is its only store; it loads the catalog file when it is created
// and saves it when it is destroyed, takes in dropped files, and runs the item
// commands on its selection. It is the main window's catalog part, and makes
// the tracking engine over the catalog it has loaded.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdint>
#include <memory>

#include "catalog/catalog.h"
#include "core/itemcommandlogic.h"
#include "filetypes.h"
#include "helprequests.h"
#include "iconlist.h"
#include "itemcommands_win32.h"
#include "mainparts.h"
#include "treestore_win32.h"
#include "window.h"

class CKWArchiveDirectory;
class CKWDropTarget;
class CKWMainWindow;

class CKWTreeView : public CKWWindow, public CKWCatalogOwner, public CKWCatalogView {
public:
    // `instance`: where the tree's own icons (IDI_DOC_ASSOCIATED, IDI_DOC_UNASSOCIATED,
    // IDI_PROGRAM_NO_ICON, IDI_VERSION, IDI_UNREACHABLE) are loaded from.
    explicit CKWTreeView(HINSTANCE instance);
    ~CKWTreeView() override;

    // Wiring, before Create. The catalog file name defaults to "Keepwrt.kwl".
    void SetArchiveDirectory(CKWArchiveDirectory* directory) { catalog.SetArchiveDirectory(directory); }
    void SetCatalogFileName(const char* name) { catalog.SetCatalogFileName(name); }
    void SetHelp(CKWHelpRequests* help) { host.SetHelp(help); }
    // The window that owns this part: the owner of the settings sheet and its
    // settings, and the help service of the dialogs.
    void SetMainWindow(CKWMainWindow* main) { mainWindow = main; }

    // Creates the tree control as child `childId` of `parent` in `area` and
    // loads the catalog file. False, and no window, when either fails; then
    // nothing is saved over the file that could not be read.
    bool Create(HWND parent, const RECT& area, int childId, DWORD extraExStyle = 0, DWORD extraStyle = 0);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Files dropped on the window: tracked, or imported when they are archives.
    // Both the dropped-files message and the OLE drop target come here.
    void OnDropFiles(HDROP drop);
    // The window's OLE drop target, or null where it could not be registered.
    IDropTarget* DropTarget() const;

    CKWCatalog& Catalog() { return catalog; }
    const CKWCatalog& Catalog() const { return catalog; }
    CKWItemCommands& Commands() { return commands; }
    CKWWin32CommandHost& CommandHost() { return host; }
    HIMAGELIST ImageList() const { return iconList.GetImageList(); }

    // The catalog part of the main window.
    CKWString CatalogFileName() const override { return catalog.CatalogFileName(); }
    // Makes the dialogs' help object first when there is a main window.
    bool CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) override;
    std::unique_ptr<CKWEngineLink> MakeEngine(CKWArchiveDirectory& directory, const DrivePolicyTable& policy) override;
    HWND GetWindow() const override { return hwnd; }
    void DestroyTreeWindow() override;
    KWRecordKind GetSelectionKind() override { return catalog.GetSelectionKind(); }
    bool IsChanged() const override { return catalog.IsChanged(); }
    void ClearChanged() override { catalog.SetChanged(false); }
    // -1 without writing when the catalog was not loaded.
    ErrCode SaveCatalog() override;
    void OpenSelected() override { commands.OpenSelected(); }
    void PrintSelected() override { commands.PrintSelected(); }
    void OpenContainingFolder() override { commands.OpenContainingFolder(); }
    void CopySelectedTo() override { commands.CopySelectedTo(); }
    void DeleteSelected() override { commands.DeleteSelected(); }
    void DeleteVersionsOfSelected() override { commands.DeleteVersionsOfSelected(); }
    void ShowSettingsSheet() override;
    void PageSetup() override;
    void PrintWindow() override;

    // Tell the tree's parent with KWItemDeletingMessage and
    // KWItemArchiveChangingMessage (uinames.h).
    void ItemDeleting(KWItem item) override;
    void ItemArchiveChanging(KWItem item) override;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
    void AddOwnIcons(HINSTANCE instance);
    void OnDestroy();

    CKWIconList iconList;
    CKWShellFileTypes fileTypes;
    CKWTreeControlStore store;
    CKWCatalog catalog;
    // Made with the tree window; the host points at it.
    std::unique_ptr<CKWDialogHelp> dialogHelp;
    CKWWin32CommandHost host;
    CKWItemCommands commands;
    HINSTANCE instance;
    CKWMainWindow* mainWindow = nullptr;
    WNDPROC previousWindowProc = nullptr;
    CKWDropTarget* dropTarget = nullptr;
    // This object handles the control's messages; cleared first when the
    // window goes, so a window that failed to load never saves.
    bool attached = false;
};
