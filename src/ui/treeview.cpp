/*
 * Puts a subclassed system tree control and the catalog into one life: creating the window loads
 * the catalog file, and destroying it saves the catalog and empties it. Messages reach
 * SubclassProc, which finds the object through a window property and hands them to WindowProc;
 * what that does not answer itself goes on through PassOn to the control's own procedure. The
 * attached flag gates user input and the save, so it must be cleared before a window is destroyed
 * whose catalog did not load.
 */
#include "treeview.h"

#include "base/strings.h"
#include "catalog/catalogfile.h"
#include "dialogssettings.h"
#include "droptarget.h"
#include "engine/engine.h"
#include "help.h"
#include "mainwindow.h"
#include "printsetup.h"
#include "printwindow.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"
#include "uinames.h"

namespace {
// Where the subclass procedure finds the object of its control.
const char TREE_OBJECT_PROPERTY[] = "KWTreeView";

// Gives -1 when the icon cannot be loaded. LoadImage without LR_SHARED makes the caller the icon's
// owner, hence the DestroyIcon.
int32_t AddResourceIcon(CKWIconList& list, HINSTANCE instance, int id) {
    HICON icon = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, KW_SMALL_ICON_SIZE, KW_SMALL_ICON_SIZE, 0));
    if (!icon) return -1;
    int32_t index = list.AddIcon(icon);
    DestroyIcon(icon);
    return index;
}
}

// Members are built in the order the header declares them, not the order of this list. The store,
// icon list and file types must stay declared before the catalog, which takes their addresses, and
// the catalog and host before the commands.
CKWTreeView::CKWTreeView(HINSTANCE instance)
    : iconList(instance),
      catalog(&store, &iconList, &fileTypes),
      host(instance, catalog),
      commands(catalog, host),
      instance(instance) {
    catalog.SetOwner(this);
    catalog.SetCatalogFileName(KWLoadString(IDS_CATALOG_FILE));
    AddOwnIcons(instance);
}

// DestroyWindow delivers WM_DESTROY before it returns, so OnDestroy saves with the owner still set
// and the members alive. The base destructor would be too late: the virtual WindowProc would no
// longer reach this class.
CKWTreeView::~CKWTreeView() {
    // A window still alive would call into a dead object.
    if (hwnd) DestroyWindow(hwnd);
    catalog.SetOwner(nullptr);
}

void CKWTreeView::AddOwnIcons(HINSTANCE from) {
    // An icon that fails to load leaves the list's index as it was.
    int32_t noIcon = AddResourceIcon(iconList, from, IDI_PROGRAM_NO_ICON);
    if (noIcon >= 0) iconList.SetNoIconIndex(noIcon);
    int32_t associated = AddResourceIcon(iconList, from, IDI_DOC_ASSOCIATED);
    if (associated >= 0) iconList.SetAssociatedIndex(associated);
    int32_t unassociated = AddResourceIcon(iconList, from, IDI_DOC_UNASSOCIATED);
    if (unassociated >= 0) iconList.SetUnassociatedIndex(unassociated);
    int32_t version = AddResourceIcon(iconList, from, IDI_VERSION);
    int32_t warning = AddResourceIcon(iconList, from, IDI_UNREACHABLE);
    // One call sets both, so an icon that failed to load is passed as index 0, not -1.
    catalog.SetStateIcons(version >= 0 ? version : 0, warning >= 0 ? warning : 0);
}

// Sent, not posted: the parent's handler has finished when this returns, so it can still use the
// item. Without a window nobody is told.
void CKWTreeView::ItemDeleting(KWItem item) {
    HWND parent = hwnd ? GetParent(hwnd) : nullptr;
    if (parent) SendMessageA(parent, KWItemDeletingMessage(), 0, reinterpret_cast<LPARAM>(item));
}

void CKWTreeView::ItemArchiveChanging(KWItem item) {
    HWND parent = hwnd ? GetParent(hwnd) : nullptr;
    if (parent) SendMessageA(parent, KWItemArchiveChangingMessage(), 0, reinterpret_cast<LPARAM>(item));
}

bool CKWTreeView::Create(HWND parent, const RECT& area, int childId, DWORD extraExStyle, DWORD extraStyle) {
    if (hwnd) return false;
    HWND tree = CreateWindowExA(extraExStyle | WS_EX_ACCEPTFILES | WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                                extraStyle | WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, area.left,
                                area.top, area.right - area.left, area.bottom - area.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), instance, nullptr);
    if (tree) {
        hwnd = tree;
        store.SetWindow(tree);
        host.SetOwner(tree);
        // The property goes on before the procedure is swapped: SubclassProc without it would give
        // the control's messages to DefWindowProc.
        SetPropA(tree, TREE_OBJECT_PROPERTY, this);
        previousWindowProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKWTreeView::SubclassProc)));
        attached = true;
        SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(iconList.GetImageList()));
        LoadCatalogFile(&catalog);
        // Besides the dropped-files message: programs that drag with OLE
        // drop only where a drop target is registered.
        if (catalog.IsLoaded()) dropTarget = CKWDropTarget::Register(tree);
    }
    if (!catalog.IsLoaded()) {
        catalog.RemoveAllItems();
        // Cleared before DestroyWindow, so that OnDestroy skips the save and the unread file keeps
        // its contents.
        attached = false;
        if (tree) DestroyWindow(tree);
        hwnd = nullptr;
        return false;
    }
    // Building the tree from the file is no change.
    catalog.SetChanged(false);
    return IsWindow(hwnd) != FALSE;
}

ErrCode CKWTreeView::SaveCatalog() {
    return SaveCatalogFile(&catalog);
}

bool CKWTreeView::CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) {
    if (mainWindow) {
        // The host gets the new pointer at once, because reset destroys the help object of an
        // earlier call.
        dialogHelp.reset(new CKWDialogHelp(mainWindow));
        SetHelp(dialogHelp.get());
    }
    SetArchiveDirectory(&directory);
    return Create(parent, area, IDC_TREE);
}

std::unique_ptr<CKWEngineLink> CKWTreeView::MakeEngine(CKWArchiveDirectory& directory,
                                                       const DrivePolicyTable& policy) {
    return std::unique_ptr<CKWEngineLink>(new CKWEngine(directory, catalog, true, policy));
}

void CKWTreeView::DestroyTreeWindow() {
    // Destroying the window saves the catalog.
    if (hwnd) Destroy();
}

void CKWTreeView::ShowSettingsSheet() {
    // With no tree window the sheet gets a null catalog and KW_NO_ITEM, and the selection is not
    // asked for.
    CKWCatalog* shown = hwnd ? &catalog : nullptr;
    KWItem selected = shown ? shown->GetSelectedItem() : KW_NO_ITEM;
    RunSettingsSheet(instance, mainWindow ? mainWindow->hwnd : nullptr, shown, selected, mainWindow,
                     dialogHelp.get());
}

void CKWTreeView::PageSetup() {
    // Page Setup belongs to the tree window; without one the main window owns it.
    HWND owner = hwnd;
    if (!owner && mainWindow) owner = mainWindow->hwnd;
    RunPageSetup(owner, ProcessPageSetup());
}

void CKWTreeView::PrintWindow() { RunPrintWindow(hwnd, hwnd, catalog, ProcessPageSetup()); }

LRESULT CALLBACK CKWTreeView::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CKWTreeView* self = static_cast<CKWTreeView*>(GetPropA(window, TREE_OBJECT_PROPERTY));
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = self->WindowProc(message, wParam, lParam);
    // WM_NCDESTROY is the last message. The handles are cleared only after WindowProc has run,
    // because PassOn still needs hwnd for this message.
    if (message == WM_NCDESTROY) {
        RemovePropA(window, TREE_OBJECT_PROPERTY);
        self->store.SetWindow(nullptr);
        self->host.SetOwner(nullptr);
        self->hwnd = nullptr;
    }
    return result;
}

LRESULT CKWTreeView::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
    // The value SetWindowLongPtr returned may be a special handle rather than a plain address, so
    // it must go through CallWindowProc.
    if (previousWindowProc) return CallWindowProcA(previousWindowProc, hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

IDropTarget* CKWTreeView::DropTarget() const { return dropTarget; }

void CKWTreeView::OnDestroy() {
    CKWDropTarget::Revoke(dropTarget);
    dropTarget = nullptr;
    if (attached) {
        // Cleared first, so that messages arriving during the removal run no commands.
        attached = false;
        // The control holds the items, so the save has to come before RemoveAllItems, or an
        // emptied tree would be written.
        SaveCatalogFile(&catalog);
        catalog.RemoveAllItems();
    }
    // Whatever a removal that failed part way left: no record outlives its window.
    store.ReleaseEverything();
    catalog.ForgetAllItems();
}

LRESULT CKWTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Runs before the control sees the message, while its items can still be read.
        OnDestroy();
        break;
    case WM_KEYDOWN:
        // Repeats are ignored, so holding Delete down acts on one item only. The key still goes on
        // to the control afterwards.
        if (attached && !(lParam & KW_KEY_WAS_DOWN)) {
            if (wParam == VK_DELETE) commands.DeleteSelected();
            if (wParam == VK_F1) PostMessageA(GetParent(hwnd), WM_COMMAND, CMD_HELP_TOPICS, 0);
        }
        break;
    case KW_WM_KEYF1:
        // The key-down has asked the main window for the contents already.
        if (attached) return 0;
        break;
    case WM_LBUTTONDBLCLK:
        if (!attached) break;
        commands.OpenSelected();
        // Answered here: the control would expand or collapse the item.
        return 0;
    case WM_DROPFILES:
        if (attached) OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    default:
        break;
    }
    return PassOn(message, wParam, lParam);
}
