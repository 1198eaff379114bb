// The tree control as Print Window reads it: visible rows, their rectangles,
// texts, expanded state, and the kind of each row's catalog record.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "catalog/catalog.h"
#include "core/printlayout.h"

class CKWTreeControlRows : public CKWPrintTree {
public:
    // The catalog's item handles are the control's items.
    CKWTreeControlRows(HWND tree, CKWCatalog& catalog) : tree_(tree), catalog_(catalog) {}

    KWItem Root() override;
    KWItem NextVisible(KWItem item) override;
    bool RowBottom(KWItem item, int32_t* bottom) override;
    bool TextOrigin(KWItem item, int32_t* left, int32_t* top) override;
    void GetRow(KWItem item, Row* row) override;

private:
    bool ItemRect(KWItem item, bool textOnly, RECT* rect);

    HWND tree_;
    CKWCatalog& catalog_;
};

inline HTREEITEM TreeItemOf(KWItem item) { return reinterpret_cast<HTREEITEM>(item); }
inline KWItem KWItemOf(HTREEITEM item) { return reinterpret_cast<KWItem>(item); }
