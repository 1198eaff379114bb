/*
 * Gives the fake catalog a real tree view, so selection is kept by the control itself and not in a
 * copy. Add stores each item's kind in its lParam, and GetSelectionKind reads it back from the
 * caret item. CreateTreeWindow has to succeed before items are added.
 */
#include "fakeparts.h"

#include "resources/resource.h"

bool FakeCatalog::CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory&) {
    if (!withWindow_) return false;
    // Created without WS_VISIBLE, so the tree stays hidden until it is shown.
    window_ = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                              WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, parent,
                              reinterpret_cast<HMENU>(IDC_TREE), GetModuleHandleA(nullptr), nullptr);
    return window_ != nullptr;
}

void FakeCatalog::DestroyTreeWindow() {
    // The parent may have destroyed the tree already; then nothing is counted. A second call also
    // counts nothing.
    if (window_ && IsWindow(window_)) {
        ++calls["SaveCatalog"];
        DestroyWindow(window_);
    }
    window_ = nullptr;
}

KWRecordKind FakeCatalog::GetSelectionKind() {
    HTREEITEM item = Selected();
    if (!item) return RECORD_NONE;
    TVITEMA data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    SendMessageA(window_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return static_cast<KWRecordKind>(data.lParam);
}

HTREEITEM FakeCatalog::Add(const char* text, KWRecordKind kind, HTREEITEM parent) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.lParam = kind;
    return reinterpret_cast<HTREEITEM>(SendMessageA(window_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FakeCatalog::Select(HTREEITEM item) {
    // The control notifies its parent as for a user's selection.
    SendMessageA(window_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

HTREEITEM FakeCatalog::Selected() const {
    if (!window_) return nullptr;
    return reinterpret_cast<HTREEITEM>(SendMessageA(window_, TVM_GETNEXTITEM, TVGN_CARET, 0));
}
