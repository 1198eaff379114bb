/*
 * Answers the print layout's questions about the tree by sending messages to the control, and
 * takes a row's kind from the catalog. Root and NextVisible walk the expanded rows, RowBottom and
 * TextOrigin both go through ItemRect for positions in the control's client area, and GetRow
 * gathers what is printed of a row.
 */
#include "printtree.h"

#include <commctrl.h>

namespace {
KWItem NextItem(HWND tree, KWItem item, WPARAM relation) {
    return KWItemOf(reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(TreeItemOf(item)))));
}
}  // namespace

KWItem CKWTreeControlRows::Root() { return NextItem(tree_, KW_NO_ITEM, TVGN_ROOT); }

KWItem CKWTreeControlRows::NextVisible(KWItem item) {
    return NextItem(tree_, item, TVGN_NEXTVISIBLE);
}

bool CKWTreeControlRows::ItemRect(KWItem item, bool textOnly, RECT* rect) {
    // The control reads the item from the rectangle it is to fill.
    *reinterpret_cast<HTREEITEM*>(rect) = TreeItemOf(item);
    // Measures the whole row or just its text. The answer is zero when the item is hidden under a
    // collapsed parent, and then the rectangle holds nothing usable.
    return SendMessageA(tree_, TVM_GETITEMRECT, textOnly ? TRUE : FALSE,
                        reinterpret_cast<LPARAM>(rect)) != 0;
}

bool CKWTreeControlRows::RowBottom(KWItem item, int32_t* bottom) {
    RECT rect;
    if (!ItemRect(item, false, &rect)) return false;
    *bottom = rect.bottom;
    return true;
}

bool CKWTreeControlRows::TextOrigin(KWItem item, int32_t* left, int32_t* top) {
    RECT rect;
    if (!ItemRect(item, true, &rect)) return false;
    *left = rect.left;
    *top = rect.top;
    return true;
}

void CKWTreeControlRows::GetRow(KWItem item, Row* row) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE;
    tv.hItem = TreeItemOf(item);
    tv.stateMask = TVIS_EXPANDED;
    tv.pszText = row->text;
    tv.cchTextMax = sizeof row->text;
    row->text[0] = '\0';
    // With the state cleared, a row that cannot be read counts as collapsed.
    if (!SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) tv.state = 0;
    // A control may answer with its own buffer instead of filling ours.
    if (tv.pszText && tv.pszText != row->text && tv.pszText != LPSTR_TEXTCALLBACKA) {
        lstrcpynA(row->text, tv.pszText, sizeof row->text);
    }
    row->expanded = (tv.state & TVIS_EXPANDED) != 0;
    row->hasChild = NextItem(tree_, item, TVGN_CHILD) != KW_NO_ITEM;
    CatalogRecord* record = catalog_.GetRecord(item);
    // An item without a record is still a row, of kind RECORD_NONE.
    row->kind = record ? record->kind : RECORD_NONE;
}
