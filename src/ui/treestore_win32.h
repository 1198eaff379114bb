// The system tree control as the catalog's one store: its item handles are the
// catalog's items, and each item's record rides in the item's lParam.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "catalog/treestore.h"

class CKWTreeControlStore : public CKWTreeStore {
public:
    CKWTreeControlStore() = default;
    // The control whose items this store answers for; null before and after its life.
    void SetWindow(HWND tree) { tree_ = tree; }
    HWND Window() const { return tree_; }

    static HTREEITEM HandleOf(KWItem item) { return reinterpret_cast<HTREEITEM>(item); }
    static KWItem ItemOf(HTREEITEM item) { return reinterpret_cast<KWItem>(item); }

    KWItem InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image, int selectedImage,
                      std::unique_ptr<CatalogRecord> record) override;
    // The records of the item and all below it are released with the items.
    bool DeleteItem(KWItem item) override;
    KWItem GetRoot() override;
    KWItem GetChild(KWItem item) override;
    KWItem GetNextSibling(KWItem item) override;
    KWItem GetParent(KWItem item) override;
    KWItem GetSelection() override;
    bool Select(KWItem item) override;
    bool GetText(KWItem item, char* buffer, size_t size) override;
    bool SetText(KWItem item, const char* text) override;
    bool GetImages(KWItem item, int* image, int* selectedImage) override;
    bool SetImages(KWItem item, int image, int selectedImage) override;
    CatalogRecord* GetRecord(KWItem item) override;
    bool ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) override;
    bool IsExpanded(KWItem item) override;
    bool Expand(KWItem item) override;

    // Releases every record still held and empties the control: what a
    // removal that failed part way left behind when the window goes.
    void ReleaseEverything();

private:
    KWItem Next(KWItem item, UINT relation);
    void CollectRecords(HTREEITEM item, bool withSiblings, std::vector<CatalogRecord*>* records);

    HWND tree_ = nullptr;
};
