#include "memorytree.h"

#include <cstring>

struct CKWMemoryTree::Node {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    bool expanded = false;
    std::unique_ptr<CatalogRecord> record;
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;  // so that appending, and loading in order, need no walk
    Node* next = nullptr;
    const CKWMemoryTree* owner = nullptr;
    bool alive = true;
};

namespace {

KWItem Handle(const void* node) { return reinterpret_cast<KWItem>(const_cast<void*>(node)); }
}

CKWMemoryTree::CKWMemoryTree() : root_(new Node) { root_->owner = this; }

CKWMemoryTree::~CKWMemoryTree() {
    while (root_->firstChild) {
        Node* child = root_->firstChild;
        Unlink(child);
        Destroy(child);
    }
    delete root_;
    for (Node* dead : graveyard_) delete dead;
}

CKWMemoryTree::Node* CKWMemoryTree::Find(KWItem item) const {
    // Deleted nodes stay allocated until the tree goes, so that a stale
    // handle is refused rather than followed; so is a handle of another tree.
    Node* node = reinterpret_cast<Node*>(item);
    return node && node->owner == this && node->alive ? node : nullptr;
}

void CKWMemoryTree::Unlink(Node* node) {
    Node* parent = node->parent;
    Node* previous = nullptr;
    Node** link = &parent->firstChild;
    while (*link != node) {
        previous = *link;
        link = &(*link)->next;
    }
    *link = node->next;
    if (parent->lastChild == node) parent->lastChild = previous;
    node->next = nullptr;
}

void CKWMemoryTree::Destroy(Node* node) {
    while (node->firstChild) {
        Node* child = node->firstChild;
        node->firstChild = child->next;
        Destroy(child);
    }
    if (Handle(node) == selection_) selection_ = KW_NO_ITEM;
    node->alive = false;
    node->record.reset();
    std::string().swap(node->text);
    graveyard_.push_back(node);
}

KWItem CKWMemoryTree::InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image,
                                 int selectedImage, std::unique_ptr<CatalogRecord> record) {
    Node* under = parent ? Find(parent) : root_;
    if (!under) return KW_NO_ITEM;

    Node* node = new Node;
    node->text = text ? text : "";
    node->image = image;
    node->selectedImage = selectedImage;
    node->record = std::move(record);
    node->parent = under;
    node->owner = this;

    // Equal texts go after the existing ones, so a text not below the last one is appended.
    Node* last = under->lastChild;
    bool append = !last || place == KW_INSERT_LAST || PlatCompareNoCase(last->text.c_str(), node->text.c_str()) <= 0;
    if (append) {
        (last ? last->next : under->firstChild) = node;
        under->lastChild = node;
    } else {
        Node** link = &under->firstChild;
        while (PlatCompareNoCase((*link)->text.c_str(), node->text.c_str()) <= 0) link = &(*link)->next;
        node->next = *link;
        *link = node;
    }
    return Handle(node);
}

bool CKWMemoryTree::DeleteItem(KWItem item) {
    Node* node = Find(item);
    if (!node) return false;
    Unlink(node);
    Destroy(node);
    return true;
}

KWItem CKWMemoryTree::GetRoot() { return Handle(root_->firstChild); }

KWItem CKWMemoryTree::GetChild(KWItem item) {
    Node* node = Find(item);
    return node ? Handle(node->firstChild) : KW_NO_ITEM;
}

KWItem CKWMemoryTree::GetNextSibling(KWItem item) {
    Node* node = Find(item);
    return node ? Handle(node->next) : KW_NO_ITEM;
}

KWItem CKWMemoryTree::GetParent(KWItem item) {
    Node* node = Find(item);
    return node && node->parent != root_ ? Handle(node->parent) : KW_NO_ITEM;
}

KWItem CKWMemoryTree::GetSelection() { return selection_; }

bool CKWMemoryTree::Select(KWItem item) {
    if (item && !Find(item)) return false;
    selection_ = item;
    return true;
}

bool CKWMemoryTree::GetText(KWItem item, char* buffer, size_t size) {
    Node* node = Find(item);
    if (!node || !buffer || size == 0) return false;
    size_t n = node->text.size() < size - 1 ? node->text.size() : size - 1;
    memcpy(buffer, node->text.data(), n);
    buffer[n] = '\0';
    return true;
}

bool CKWMemoryTree::SetText(KWItem item, const char* text) {
    Node* node = Find(item);
    if (!node) return false;
    node->text = text ? text : "";
    return true;
}

bool CKWMemoryTree::GetImages(KWItem item, int* image, int* selectedImage) {
    Node* node = Find(item);
    if (!node) return false;
    if (image) *image = node->image;
    if (selectedImage) *selectedImage = node->selectedImage;
    return true;
}

bool CKWMemoryTree::SetImages(KWItem item, int image, int selectedImage) {
    Node* node = Find(item);
    if (!node) return false;
    node->image = image;
    node->selectedImage = selectedImage;
    return true;
}

CatalogRecord* CKWMemoryTree::GetRecord(KWItem item) {
    Node* node = Find(item);
    return node ? node->record.get() : nullptr;
}

bool CKWMemoryTree::ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) {
    Node* node = Find(item);
    if (!node) return false;
    node->record = std::move(record);
    return true;
}

bool CKWMemoryTree::IsExpanded(KWItem item) {
    Node* node = Find(item);
    return node && node->expanded;
}

bool CKWMemoryTree::Expand(KWItem item) {
    Node* node = Find(item);
    if (!node) return false;
    node->expanded = true;
    return true;
}
