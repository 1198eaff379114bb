// The catalog tree kept in memory, for tests and the command-line tool.
#pragma once
#include <memory>

#include "treestore.h"

class CKWMemoryTree : public CKWTreeStore {
public:
    CKWMemoryTree();
    ~CKWMemoryTree() override;
    CKWMemoryTree(const CKWMemoryTree&) = delete;
    CKWMemoryTree& operator=(const CKWMemoryTree&) = delete;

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
    struct Node;
    struct Storage;
    Node* NewNode();
    const char* KeepText(const char* text);
    Node* Find(KWItem item) const;
    void Unlink(Node* node);
    void Destroy(Node* node);

    // Nodes and texts live until the tree goes, deleted ones too, so that a
    // stale handle is refused rather than followed, and the whole tree is
    // released in a few large blocks.
    std::unique_ptr<Storage> storage_;
    Node* root_;  // holds the root items as its children
    KWItem selection_ = KW_NO_ITEM;
};
