#include "memorytree.h"

#include <cstring>
#include <new>
#include <typeinfo>
#include <set>
#include <string>
#include <vector>

namespace {
bool Descends(const char* a, const char* b) { return PlatCompareNoCase(a, b) > 0; }
}

struct CKWMemoryTree::Node {
    struct ByText {
        bool operator()(const Node* a, const Node* b) const {
            return PlatCompareNoCase(a->text, b->text) < 0;
        }
    };

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() { SetRecord(nullptr); }

    const char* text = "";  // kept by the tree's storage
    int image = 0;
    int selectedImage = 0;
    bool expanded = false;
    bool alive = true;
    bool recordInSlot = false;  // the record lives in versionSlot, not on the heap
    // Of the children: how many stand before a sibling with a smaller text
    // (0: they are in order), and, once a sorted insertion had to look for its
    // place among them, the children by text, so that it takes no walk.
    uint32_t descents = 0;
    CatalogRecord* record = nullptr;
    // Most items are versions: theirs is kept here, so that a large catalog
    // costs no allocation per version, nor a free when the tree goes.
    alignas(VersionItem) unsigned char versionSlot[sizeof(VersionItem)];
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;  // so that appending, and loading in order, need no walk
    Node* next = nullptr;
    Node* previous = nullptr;
    const CKWMemoryTree* owner = nullptr;
    std::unique_ptr<std::multiset<Node*, ByText>> order;

    void SetRecord(std::unique_ptr<CatalogRecord> replacement) {
        if (recordInSlot) record->~CatalogRecord();
        else delete record;
        record = nullptr;
        recordInSlot = false;
        if (!replacement) return;
        if (typeid(*replacement) == typeid(VersionItem)) {
            record = new (versionSlot) VersionItem(static_cast<const VersionItem&>(*replacement));
            recordInSlot = true;
        } else {
            record = replacement.release();
        }
    }

    uint32_t DescentAt(const Node* left, const Node* right) const {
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
    // The first child whose text is above the probe's, or none; the children are in order.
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

const size_t TEXT_BLOCK_SIZE = 65536;

const size_t NODE_BLOCK_SIZE = 1024;
}

struct CKWMemoryTree::Storage {
    std::vector<std::unique_ptr<Node[]>> nodeBlocks;
    size_t nodesLeft = 0;  // unused nodes at the end of the last block
    std::vector<std::unique_ptr<char[]>> textBlocks;
    char* textFree = nullptr;
    size_t textRoom = 0;
};

CKWMemoryTree::Node* CKWMemoryTree::NewNode() {
    Storage& s = *storage_;
    if (s.nodesLeft == 0) {
        s.nodeBlocks.emplace_back(new Node[NODE_BLOCK_SIZE]);
        s.nodesLeft = NODE_BLOCK_SIZE;
    }
    Node* node = &s.nodeBlocks.back()[NODE_BLOCK_SIZE - s.nodesLeft--];
    node->owner = this;
    return node;
}

const char* CKWMemoryTree::KeepText(const char* text) {
    if (!text || !*text) return "";
    size_t size = strlen(text) + 1;
    Storage& s = *storage_;
    if (size > s.textRoom) {
        // A long text gets a block of its own; the current block stays in use.
        size_t room = size > TEXT_BLOCK_SIZE / 4 ? size : TEXT_BLOCK_SIZE;
        s.textBlocks.emplace_back(new char[room]);
        if (room == size) {
            memcpy(s.textBlocks.back().get(), text, size);
            return s.textBlocks.back().get();
        }
        s.textFree = s.textBlocks.back().get();
        s.textRoom = room;
    }
    char* kept = s.textFree;
    memcpy(kept, text, size);
    s.textFree += size;
    s.textRoom -= size;
    return kept;
}

CKWMemoryTree::CKWMemoryTree() : storage_(new Storage), root_(NewNode()) {}

CKWMemoryTree::~CKWMemoryTree() {}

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
    node->SetRecord(nullptr);
    node->text = "";
}

KWItem CKWMemoryTree::InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image,
                                 int selectedImage, std::unique_ptr<CatalogRecord> record) {
    Node* under = parent ? Find(parent) : root_;
    if (!under) return KW_NO_ITEM;

    Node* node = NewNode();
    node->text = KeepText(text);
    node->image = image;
    node->selectedImage = selectedImage;
    node->SetRecord(std::move(record));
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
    size_t length = strlen(node->text);
    size_t n = length < size - 1 ? length : size - 1;
    memcpy(buffer, node->text, n);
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
    node->text = KeepText(text);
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
    return node ? node->record : nullptr;
}

bool CKWMemoryTree::ReplaceRecord(KWItem item, std::unique_ptr<CatalogRecord> record) {
    Node* node = Find(item);
    if (!node) return false;
    node->SetRecord(std::move(record));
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
