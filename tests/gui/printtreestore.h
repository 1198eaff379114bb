// A catalog tree store over a real tree control, enough for printing tests:
// the control's items are the catalog's items, the records are kept here.
#pragma once
#include <windows.h>

#include <map>
#include <memory>

#include "catalog/treestore.h"

// Puts the catalog's tree interface on top of an existing tree control, whose handle it keeps
// without creating the window. Callers hand over each record as a unique_ptr with InsertItem or
// ReplaceRecord, and GetRecord gives back a plain pointer that does not own it.
class CKWTestTreeControlStore : public CKWTreeStore {
public:
    explicit CKWTestTreeControlStore(HWND tree) : tree_(tree) {}

    KWItem InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image, int selectedImage,
                      std::unique_ptr<CatalogRecord> record) override;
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

private:
    KWItem Next(KWItem item, WPARAM relation);
    void Forget(KWItem item);

    HWND tree_;
    // Owns the records, keyed by item. Erasing an entry destroys its record, so a pointer from
    // GetRecord must not be used after that.
    std::map<KWItem, std::unique_ptr<CatalogRecord>> records_;
};
