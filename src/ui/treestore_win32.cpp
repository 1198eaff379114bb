/*
 * Keeps the catalog's items in a tree view control, where an item's parameter holds the address of
 * its CatalogRecord. The control knows nothing of ownership: the store takes a record over once
 * InsertItem or ReplaceRecord has succeeded, and frees it when it is replaced or when DeleteItem
 * or ReleaseEverything removes its item. Messages to the control go through Send, which answers 0
 * when there is no window, so lookups and changes then fail quietly.
 */
#include "treestore_win32.h"

#include <climits>
#include <vector>

namespace {
LRESULT Send(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    return tree ? SendMessageA(tree, message, wParam, lParam) : 0;
}

bool ReadItem(HWND tree, TVITEMA* item) {
    return item->hItem && Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

bool WriteItem(HWND tree, TVITEMA* item) {
    return item->hItem && Send(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0;
}
}

KWItem CKWTreeControlStore::InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image,
                                       int selectedImage, std::unique_ptr<CatalogRecord> record) {
    if (!tree_ || !record) return KW_NO_ITEM;
    TVINSERTSTRUCTA insert = {};
    // Without a parent the item goes to the top level; a sorted place is found by text among the
    // siblings.
    insert.hParent = parent ? HandleOf(parent) : TVI_ROOT;
    insert.hInsertAfter = place == KW_INSERT_SORTED ? TVI_SORT : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    // Only lent until the insertion has succeeded; `record` still owns it.
    insert.item.lParam = reinterpret_cast<LPARAM>(record.get());
    HTREEITEM added =
        reinterpret_cast<HTREEITEM>(Send(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!added) return KW_NO_ITEM;  // the record goes with `record`
    record.release();
    return ItemOf(added);
}

// Walks depth first and gathers the records of the item, its descendants and, with `withSiblings`,
// the siblings after it. A folder with two documents gives three records. An item without a record
// is passed over, but its children are still visited.
void CKWTreeControlStore::CollectRecords(HTREEITEM item, bool withSiblings, std::vector<CatalogRecord*>* records) {
    for (; item; item = withSiblings ? HandleOf(Next(ItemOf(item), TVGN_NEXT)) : nullptr) {
        if (CatalogRecord* record = GetRecord(ItemOf(item))) records->push_back(record);
        CollectRecords(HandleOf(Next(ItemOf(item), TVGN_CHILD)), true, records);
    }
}

bool CKWTreeControlStore::DeleteItem(KWItem item) {
    if (!tree_ || !item) return false;
    std::vector<CatalogRecord*> records;
    // Siblings stay out, since only this branch is deleted. The records are gathered beforehand
    // because afterwards the items that lead to them are gone.
    CollectRecords(HandleOf(item), false, &records);
    if (!Send(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(HandleOf(item)))) return false;
    // Only now: the deletion notices still carry the records' addresses.
    for (CatalogRecord* record : records) delete record;
    return true;
}

void CKWTreeControlStore::ReleaseEverything() {
    if (!tree_) return;
    std::vector<CatalogRecord*> records;
    // Starts at the first top-level item and takes its siblings along, so that every branch is
    // covered.
    CollectRecords(HandleOf(GetRoot()), true, &records);
    Send(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (CatalogRecord* record : records) delete record;
}

KWItem CKWTreeControlStore::Next(KWItem item, UINT relation) {
    return ItemOf(reinterpret_cast<HTREEITEM>(Send(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(HandleOf(item)))));
}

KWItem CKWTreeControlStore::GetRoot() { return Next(KW_NO_ITEM, TVGN_ROOT); }
// Without an item these three answer KW_NO_ITEM and do not ask the control; the root and the
// selection are found without a starting item.
KWItem CKWTreeControlStore::GetChild(KWItem item) { return item ? Next(item, TVGN_CHILD) : KW_NO_ITEM; }
KWItem CKWTreeControlStore::GetNextSibling(KWItem item) { return item ? Next(item, TVGN_NEXT) : KW_NO_ITEM; }
KWItem CKWTreeControlStore::GetParent(KWItem item) { return item ? Next(item, TVGN_PARENT) : KW_NO_ITEM; }
KWItem CKWTreeControlStore::GetSelection() { return Next(KW_NO_ITEM, TVGN_CARET); }

// Unlike in Expand, KW_NO_ITEM is passed on: the control then has no selection.
bool CKWTreeControlStore::Select(KWItem item) {
    return tree_ && Send(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(HandleOf(item))) != 0;
}

bool CKWTreeControlStore::GetText(KWItem item, char* buffer, size_t size) {
    // The control takes the room as an int, hence the upper limit. Past this check a failed read
    // leaves an empty string.
    if (!buffer || size == 0 || size > INT_MAX) return false;
    buffer[0] = '\0';
    TVITEMA read = {};
    read.mask = TVIF_TEXT;
    read.hItem = HandleOf(item);
    read.pszText = buffer;
    read.cchTextMax = static_cast<int>(size);
    if (!ReadItem(tree_, &read)) return false;
    // The control may answer with its own buffer instead of filling ours.
    if (read.pszText != buffer) lstrcpynA(buffer, read.pszText ? read.pszText : "", static_cast<int>(size));
    // A longer text is cut: with a size of 8, seven characters and the zero remain.
    buffer[size - 1] = '\0';
    return true;
}

bool CKWTreeControlStore::SetText(KWItem item, const char* text) {
    TVITEMA write = {};
    write.mask = TVIF_TEXT;
    write.hItem = HandleOf(item);
    // The control only reads the text; the cast is there because the structure's field is not
    // const. Null sets an empty text.
    write.pszText = const_cast<char*>(text ? text : "");
    return WriteItem(tree_, &write);
}

bool CKWTreeControlStore::GetImages(KWItem item, int* image, int* selectedImage) {
    TVITEMA read = {};
    read.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    read.hItem = HandleOf(item);
    // On failure the caller's two values stay untouched.
    if (!ReadItem(tree_, &read)) return false;
    *image = read.iImage;
    *selectedImage = read.iSelectedImage;
    return true;
}

bool CKWTreeControlStore::SetImages(KWItem item, int image, int selectedImage) {
    TVITEMA write = {};
    write.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    write.hItem = HandleOf(item);
    write.iImage = image;
    write.iSelectedImage = selectedImage;
    return WriteItem(tree_, &write);
}

CatalogRecord* CKWTreeControlStore::GetRecord(KWItem item) {
    TVITEMA read = {};
    read.mask = TVIF_PARAM;
    read.hItem = HandleOf(item);
    return ReadItem(tree_, &read) ? reinterpret_cast<CatalogRecord*>(read.lParam) : nullptr;
}

bool CKWTreeControlStore::ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) {
    // Fetched before the write, which overwrites the item's link to it.
    CatalogRecord* old = GetRecord(item);
    if (!record) return false;
    TVITEMA write = {};
    write.mask = TVIF_PARAM;
    write.hItem = HandleOf(item);
    write.lParam = reinterpret_cast<LPARAM>(record.get());
    // A failed write keeps the old record on the item, and the new one is freed with `record`.
    if (!WriteItem(tree_, &write)) return false;
    record.release();
    delete old;
    return true;
}

bool CKWTreeControlStore::IsExpanded(KWItem item) {
    if (!tree_ || !item) return false;
    LRESULT state = Send(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(HandleOf(item)), TVIS_EXPANDED);
    // Only the expanded bit counts, whatever else the state holds.
    return (state & TVIS_EXPANDED) != 0;
}

bool CKWTreeControlStore::Expand(KWItem item) {
    return tree_ && item && Send(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(HandleOf(item))) != 0;
}
