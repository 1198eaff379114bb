/*
 * Keeps a catalog's items in a real tree control, reached by ANSI messages, and their records in a
 * map beside it, keyed by item. Texts, images, expansion and the links between items live in the
 * control alone, so each question about them is a message to it. Inserting and deleting must
 * change control and map together, or a record would outlive its item.
 */
#include "printtreestore.h"

#include <commctrl.h>

#include "ui/printtree.h"

// An item without a parent goes to the top level. The const_cast is only for the structure's type,
// as the control does not write to the text on insertion.
KWItem CKWTestTreeControlStore::InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image,
                                           int selectedImage, std::unique_ptr<CatalogRecord> record) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? TreeItemOf(parent) : TVI_ROOT;
    insert.hInsertAfter = place == KW_INSERT_SORTED ? TVI_SORT : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // No map entry is made for a refused item; the record is freed with the parameter.
    if (!item) return KW_NO_ITEM;
    records_[KWItemOf(item)] = std::move(record);
    return KWItemOf(item);
}

// Drops the records of the item and everything below it, children first. It finds them through the
// control's links, so it must run while the items are still there.
void CKWTestTreeControlStore::Forget(KWItem item) {
    for (KWItem child = GetChild(item); child; child = GetNextSibling(child)) Forget(child);
    records_.erase(item);
}

// The control deletes the whole subtree with the item, so the records of the whole subtree go
// first; afterwards the children could no longer be found.
bool CKWTestTreeControlStore::DeleteItem(KWItem item) {
    Forget(item);
    return TreeView_DeleteItem(tree_, TreeItemOf(item)) != FALSE;
}

// When there is no such relative the control answers null, which is what ends the loop in Forget.
KWItem CKWTestTreeControlStore::Next(KWItem item, WPARAM relation) {
    return KWItemOf(TreeView_GetNextItem(tree_, TreeItemOf(item), relation));
}

// The root, like the selection below, is looked up for the whole control, so no item is passed.
KWItem CKWTestTreeControlStore::GetRoot() { return Next(KW_NO_ITEM, TVGN_ROOT); }
KWItem CKWTestTreeControlStore::GetChild(KWItem item) { return Next(item, TVGN_CHILD); }
KWItem CKWTestTreeControlStore::GetNextSibling(KWItem item) { return Next(item, TVGN_NEXT); }
KWItem CKWTestTreeControlStore::GetParent(KWItem item) { return Next(item, TVGN_PARENT); }
KWItem CKWTestTreeControlStore::GetSelection() { return Next(KW_NO_ITEM, TVGN_CARET); }

bool CKWTestTreeControlStore::Select(KWItem item) {
    return TreeView_SelectItem(tree_, TreeItemOf(item)) != FALSE;
}

// The size includes the terminating null, so a buffer of 8 takes 7 characters and longer text is
// cut.
bool CKWTestTreeControlStore::GetText(KWItem item, char* buffer, size_t size) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT;
    tv.hItem = TreeItemOf(item);
    tv.pszText = buffer;
    tv.cchTextMax = static_cast<int>(size);
    return SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

bool CKWTestTreeControlStore::SetText(KWItem item, const char* text) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT;
    tv.hItem = TreeItemOf(item);
    tv.pszText = const_cast<char*>(text);
    return SendMessageA(tree_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

// On failure both outputs are left as they were, so the caller must check the answer before using
// them.
bool CKWTestTreeControlStore::GetImages(KWItem item, int* image, int* selectedImage) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = TreeItemOf(item);
    if (!SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return false;
    *image = tv.iImage;
    *selectedImage = tv.iSelectedImage;
    return true;
}

bool CKWTestTreeControlStore::SetImages(KWItem item, int image, int selectedImage) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = TreeItemOf(item);
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return SendMessageA(tree_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

// The map keeps ownership. The pointer holds until the record is replaced or the item, or one
// above it, is deleted; an unknown item gives null.
CatalogRecord* CKWTestTreeControlStore::GetRecord(KWItem item) {
    auto found = records_.find(item);
    return found == records_.end() ? nullptr : found->second.get();
}

// Never adds an entry: for an unknown item the new record is freed and the answer is false.
// Otherwise the old record is destroyed here, and pointers to it from GetRecord with it.
bool CKWTestTreeControlStore::ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) {
    auto found = records_.find(item);
    if (found == records_.end()) return false;
    found->second = std::move(record);
    return true;
}

bool CKWTestTreeControlStore::IsExpanded(KWItem item) {
    // The answer is masked again so that no other state bit can pass for the expanded one.
    return (TreeView_GetItemState(tree_, TreeItemOf(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// False also when the item has no children to show.
bool CKWTestTreeControlStore::Expand(KWItem item) {
    return TreeView_Expand(tree_, TreeItemOf(item), TVE_EXPAND) != FALSE;
}
