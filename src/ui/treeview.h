// The catalog tree object: the system tree control, subclassed, that holds the
// catalog and is its only store; it loads the catalog file when it is created
// and saves it when it is destroyed, takes in dropped files, and runs the item
// commands on its selection.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdint>

#include "catalog/catalog.h"
#include "core/itemcommandlogic.h"
#include "filetypes.h"
#include "iconlist.h"
#include "itemcommands_win32.h"
#include "treestore_win32.h"
#include "window.h"

class CKWArchiveDirectory;
class CKWDropTarget;

class CKWTreeView : public CKWWindow, public CKWCatalogOwner {
public:
    // `instance`: where the tree's own icons (IDI_DOC_ASSOCIATED, IDI_DOC_UNASSOCIATED,
    // IDI_PROGRAM_NO_ICON, IDI_VERSION, IDI_UNREACHABLE) are loaded from.
    explicit CKWTreeView(HINSTANCE instance);
    ~CKWTreeView() override;

    // Wiring, before Create. The catalog file name defaults to "Keepwrt.kwl".
    void SetArchiveDirectory(CKWArchiveDirectory* directory) { catalog.SetArchiveDirectory(directory); }
    void SetCatalogFileName(const char* name) { catalog.SetCatalogFileName(name); }
    void SetHelp(CKWHelpRequests* help) { host.SetHelp(help); }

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
    KWRecordKind GetSelectionKind() { return catalog.GetSelectionKind(); }
    bool IsChanged() const { return catalog.IsChanged(); }
    void ClearChanged() { catalog.SetChanged(false); }
    // -1 without writing when the catalog was not loaded.
    ErrCode SaveCatalog();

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
    CKWWin32CommandHost host;
    CKWItemCommands commands;
    HINSTANCE instance;
    WNDPROC previousWindowProc = nullptr;
    CKWDropTarget* dropTarget = nullptr;
    // This object handles the control's messages; cleared first when the
    // window goes, so a window that failed to load never saves.
    bool attached = false;
};
