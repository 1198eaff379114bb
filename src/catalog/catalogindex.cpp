// The catalog's index of its documents: by parent and path for FindDocument,
// by parent and name for numbering namesakes. It answers exactly what a walk
// over the category's documents would answer.
#include <algorithm>
#include <functional>

#include "catalog.h"

namespace {
// The parent's handle as bytes, in front of the text, so that one map serves every category.
std::string ParentKey(KWItem parent) {
    return std::string(reinterpret_cast<const char*>(&parent), sizeof parent);
}

// Paths compare without regard to case in the ASCII letters only.
std::string PathKey(KWItem parent, const char* path) {
    std::string key = ParentKey(parent);
    for (const char* p = path ? path : ""; *p; ++p) key += *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    return key;
}

std::string NameKey(KWItem parent, const char* name, size_t length) {
    std::string key = ParentKey(parent);
    key.append(name, length);
    return key;
}

size_t KeyHash(const std::string& key) { return std::hash<std::string>()(key); }

void Drop(std::unordered_multimap<size_t, KWItem>* map, size_t hash, KWItem item) {
    auto range = map->equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == item) {
            map->erase(it);
            return;
        }
}
}

void CKWCatalog::FileDocument(KWItem item, KWItem parent) {
    DocumentItem* record = GetDocumentRecord(item);
    if (!record || !parent) return;
    DocumentKeys keys;
    keys.parent = parent;
    keys.path = PathKey(parent, record->path);
    keys.number = record->duplicateNumber;
    // A namesake is a document whose text begins with its name of nameLength bytes.
    CKWString text;
    if (record->nameLength >= 0 && GetDocumentText(item, &text) == 0 &&
        text.Length() >= static_cast<size_t>(record->nameLength))
        keys.name = NameKey(parent, text, static_cast<size_t>(record->nameLength));
    keys.pathHash = KeyHash(keys.path);
    keys.nameHash = keys.name.empty() ? 0 : KeyHash(keys.name);
    byPath_.emplace(keys.pathHash, item);
    if (!keys.name.empty()) byName_.emplace(keys.nameHash, item);
    ++filedChildren_[parent];
    filed_[item] = std::move(keys);
}

void CKWCatalog::UnfileDocument(KWItem item) {
    auto found = filed_.find(item);
    if (found == filed_.end()) return;
    const DocumentKeys& keys = found->second;
    Drop(&byPath_, keys.pathHash, item);
    if (!keys.name.empty()) Drop(&byName_, keys.nameHash, item);
    auto count = filedChildren_.find(keys.parent);
    if (count != filedChildren_.end() && --count->second == 0) filedChildren_.erase(count);
    filed_.erase(found);
}

void CKWCatalog::RefileDocument(KWItem item) {
    auto found = filed_.find(item);
    KWItem parent = KW_NO_ITEM;
    if (found != filed_.end()) {
        parent = found->second.parent;
        UnfileDocument(item);
    } else if (GetDocumentRecord(item)) {
        parent = tree_->GetParent(item);
    }
    if (parent) FileDocument(item, parent);
}

void CKWCatalog::ForgetRemoved(KWItem item) {
    UnfileDocument(item);
    // The tree deletes an item with everything below it.
    if (filedChildren_.find(item) == filedChildren_.end()) return;
    std::vector<KWItem> children;
    for (const auto& entry : filed_)
        if (entry.second.parent == item) children.push_back(entry.first);
    for (KWItem child : children) ForgetRemoved(child);
}

void CKWCatalog::ForgetAllItems() {
    filed_.clear();
    byPath_.clear();
    byName_.clear();
    filedChildren_.clear();
}

bool CKWCatalog::NumberTaken(KWItem category, const char* name, size_t length, int16_t number) {
    if (!category) return false;
    std::string key = NameKey(category, name, length);
    auto range = byName_.equal_range(KeyHash(key));
    for (auto it = range.first; it != range.second; ++it) {
        auto keys = filed_.find(it->second);
        if (keys != filed_.end() && keys->second.name == key && keys->second.number == number) return true;
    }
    return false;
}

KWItem CKWCatalog::FindDocument(KWItem category, const char* path) {
    if (!category) return KW_NO_ITEM;
    std::string key = PathKey(category, path);
    auto filedAs = [&](KWItem item) {
        auto keys = filed_.find(item);
        return keys != filed_.end() && keys->second.path == key;
    };
    KWItem found = KW_NO_ITEM;
    size_t count = 0;
    auto range = byPath_.equal_range(KeyHash(key));
    for (auto it = range.first; it != range.second; ++it)
        if (filedAs(it->second)) {
            found = it->second;
            ++count;
        }
    if (count <= 1) return found;
    // The same path twice in a category: the first in the tree's order wins.
    for (KWItem item = FirstDocument(category); item; item = NextDocument(item))
        if (filedAs(item)) return item;
    return KW_NO_ITEM;
}
