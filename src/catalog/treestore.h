// The tree that holds the catalog: items with a text, an image, a selected
// image, an expanded state and exactly one record each. The Win32 tree control
// implements it in the application; CKWMemoryTree does for tests and kwarc.
#pragma once
#include <cstddef>
#include <memory>

#include "records.h"

struct KWTreeItem;  // opaque: a tree control's item handle
typedef KWTreeItem* KWItem;
const KWItem KW_NO_ITEM = nullptr;

enum KWInsertPlace {
    KW_INSERT_SORTED,  // at the place that keeps siblings in ascending order of their texts
    KW_INSERT_LAST,    // after the last child
};

class CKWTreeStore {
public:
    virtual ~CKWTreeStore() {}

    // Under `parent` (KW_NO_ITEM: at the root). The item owns `record` from
    // then on; a refused insertion answers KW_NO_ITEM and destroys the record.
    virtual KWItem InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image,
                              int selectedImage, std::unique_ptr<CatalogRecord> record) = 0;
    // Deletes the item, its children and their records.
    virtual bool DeleteItem(KWItem item) = 0;

    virtual KWItem GetRoot() = 0;  // the first root item
    virtual KWItem GetChild(KWItem item) = 0;
    virtual KWItem GetNextSibling(KWItem item) = 0;
    virtual KWItem GetParent(KWItem item) = 0;  // KW_NO_ITEM for a root item

    virtual KWItem GetSelection() = 0;
    virtual bool Select(KWItem item) = 0;

    // Copies at most size - 1 bytes of the text and a NUL.
    virtual bool GetText(KWItem item, char* buffer, size_t size) = 0;
    virtual bool SetText(KWItem item, const char* text) = 0;
    virtual bool GetImages(KWItem item, int* image, int* selectedImage) = 0;
    virtual bool SetImages(KWItem item, int image, int selectedImage) = 0;

    // The item's own record, changed in place only by the tracking state.
    virtual CatalogRecord* GetRecord(KWItem item) = 0;
    // Makes `record` the item's and destroys the old one; a refusal destroys `record`.
    virtual bool ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) = 0;

    virtual bool IsExpanded(KWItem item) = 0;
    virtual bool Expand(KWItem item) = 0;
};
