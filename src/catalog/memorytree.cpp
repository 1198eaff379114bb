#include "memorytree.h"

#include <cstring>
#include <unordered_set>

struct CKWMemoryTree::Node {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    bool expanded = false;
    std::unique_ptr<CatalogRecord> record;
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* next = nullptr;
};

namespace {
// Live nodes of every memory tree, so that a stale handle is refused rather than followed.
std::unordered_set<const void*>& LiveNodes() {
    static std::unordered_set<const void*> nodes;
    return nodes;
}

KWItem Handle(const void* node) { return reinterpret_cast<KWItem>(const_cast<void*>(node)); }
}

CKWMemoryTree::CKWMemoryTree() : root_(new Node) {}

CKWMemoryTree::~CKWMemoryTree() {
    while (root_->firstChild) {
        Node* child = root_->firstChild;
        Unlink(child);
        Destroy(child);
    }
    delete root_;
}

CKWMemoryTree::Node* CKWMemoryTree::Find(KWItem item) const {
    if (!item || !LiveNodes().count(item)) return nullptr;
    Node* node = reinterpret_cast<Node*>(item);
    // A handle of another tree is not ours.
    Node* top = node;
    while (top->parent) top = top->parent;
    return top == root_ ? node : nullptr;
}

void CKWMemoryTree::Unlink(Node* node) {
    Node** link = &node->parent->firstChild;
    while (*link != node) link = &(*link)->next;
    *link = node->next;
    node->next = nullptr;
}

void CKWMemoryTree::Destroy(Node* node) {
    while (node->firstChild) {
        Node* child = node->firstChild;
        node->firstChild = child->next;
        Destroy(child);
    }
    if (Handle(node) == selection_) selection_ = KW_NO_ITEM;
    LiveNodes().erase(node);
    delete node;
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

    Node** link = &under->firstChild;
    while (*link) {
        if (place == KW_INSERT_SORTED && PlatCompareNoCase((*link)->text.c_str(), node->text.c_str()) > 0) break;
        link = &(*link)->next;
    }
    node->next = *link;
    *link = node;
    LiveNodes().insert(node);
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
