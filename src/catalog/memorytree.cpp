#include "memorytree.h"

#include <cstring>
#include <set>

namespace {
bool Descends(const std::string& a, const std::string& b) { return PlatCompareNoCase(a.c_str(), b.c_str()) > 0; }
}

struct CKWMemoryTree::Node {
    struct ByText {
        bool operator()(const Node* a, const Node* b) const {
            return PlatCompareNoCase(a->text.c_str(), b->text.c_str()) < 0;
        }
    };

    std::string text;
    int image = 0;
    int selectedImage = 0;
    bool expanded = false;
    std::unique_ptr<CatalogRecord> record;
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;  // so that appending, and loading in order, need no walk
    Node* next = nullptr;
    Node* previous = nullptr;
    const CKWMemoryTree* owner = nullptr;
    bool alive = true;
    // Of the children: how many stand before a sibling with a smaller text
    // (0: they are in order), and, once a sorted insertion had to look for its
    // place among them, the children by text, so that it takes no walk.
    size_t descents = 0;
    std::unique_ptr<std::multiset<Node*, ByText>> order;

    size_t DescentAt(const Node* left, const Node* right) const {
        return left && right && Descends(left->text, right->text) ? 1 : 0;
    }
    // Puts `node` between `before` and `after` (either may be none).
    void Link(Node* node, Node* before, Node* after) {
        descents -= DescentAt(before, after);
        descents += DescentAt(before, node) + DescentAt(node, after);
        node->previous = before;
        node->next = after;
        (before ? before->next : firstChild) = node;
        (after ? after->previous : lastChild) = node;
        if (order) order->insert(node);
    }
    void Forget(Node* child) {
        if (!order) return;
        auto range = order->equal_range(child);
        for (auto it = range.first; it != range.second; ++it)
            if (*it == child) {
                order->erase(it);
                return;
            }
    }
    // The first child with a text above `text`, or none; the children are in order.
    Node* FirstAbove(Node* probe) {
        if (!order) {
            order.reset(new std::multiset<Node*, ByText>);
            for (Node* child = firstChild; child; child = child->next) order->insert(child);
        }
        auto above = order->upper_bound(probe);
        if (above == order->end()) return nullptr;
        Node* first = *above;
        while (first->previous && Descends(first->previous->text, probe->text)) first = first->previous;
        return first;
    }
};

namespace {

KWItem Handle(const void* node) { return reinterpret_cast<KWItem>(const_cast<void*>(node)); }
}

CKWMemoryTree::CKWMemoryTree() : root_(new Node) { root_->owner = this; }

CKWMemoryTree::~CKWMemoryTree() {
    // No handle outlives the tree: every node goes at once, without the graveyard.
    std::vector<Node*> pending(1, root_);
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        for (Node* child = node->firstChild; child; child = child->next) pending.push_back(child);
        delete node;
    }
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
    Node* before = node->previous;
    Node* after = node->next;
    parent->Forget(node);
    parent->descents -= parent->DescentAt(before, node) + parent->DescentAt(node, after);
    parent->descents += parent->DescentAt(before, after);
    (before ? before->next : parent->firstChild) = after;
    (after ? after->previous : parent->lastChild) = before;
    node->next = node->previous = nullptr;
}

void CKWMemoryTree::Destroy(Node* node) {
    while (node->firstChild) {
        Node* child = node->firstChild;
        node->firstChild = child->next;
        Destroy(child);
    }
    node->lastChild = nullptr;
    node->order.reset();
    node->descents = 0;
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

    // Equal texts go after the existing ones: before the first sibling whose
    // text is above, so a text not below the last one is appended.
    Node* last = under->lastChild;
    Node* after = nullptr;
    if (last && place == KW_INSERT_SORTED && Descends(last->text, node->text)) {
        if (under->descents == 0) {
            after = under->FirstAbove(node);
        } else {
            after = under->firstChild;
            while (!Descends(after->text, node->text)) after = after->next;
        }
    }
    under->Link(node, after ? after->previous : last, after);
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
    // Taken out and put back where it stands, so that its siblings' order is known again.
    Node* parent = node->parent;
    Node* before = node->previous;
    Node* after = node->next;
    Unlink(node);
    node->text = text ? text : "";
    parent->Link(node, before, after);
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
