// Walking, reading, replacing, inserting and removing items of the catalog tree.
#include "catalog.h"

#include <string>

#include "../base/paths.h"
#include "../base/strings.h"
#include "../resources/kwstrings.h"

namespace {
// What GetCategoryText and GetDocumentText read of an item's text, the NUL included.
const size_t CATEGORY_TEXT_ROOM = 80;
const size_t DOCUMENT_TEXT_ROOM = 256;

// A negative image becomes image 0, so -1 is stored as 0 while 7 stays 7.
int32_t ImageOrZero(int32_t image) { return image < 0 ? 0 : image; }
}

CKWCatalog::CKWCatalog(CKWTreeStore* tree, CKWIconSource* icons, CKWFileTypes* types)
    : tree_(tree), icons_(icons), types_(types), catalogFileName_(KWLoadString(IDS_CATALOG_FILE)) {}

void CKWCatalog::SetStateIcons(int32_t versionIcon, int32_t warningIcon) {
    versionIcon_ = versionIcon;
    warningIcon_ = warningIcon;
}

// Categories are the top-level items, so the root is the first of them and the others are its
// siblings. Documents are children of a category, versions children of a document.
KWItem CKWCatalog::FirstCategory() { return tree_->GetRoot(); }
KWItem CKWCatalog::NextCategory(KWItem category) { return tree_->GetNextSibling(category); }
KWItem CKWCatalog::FirstDocument(KWItem category) { return tree_->GetChild(category); }
KWItem CKWCatalog::NextDocument(KWItem document) { return tree_->GetNextSibling(document); }
KWItem CKWCatalog::FirstVersion(KWItem document) { return tree_->GetChild(document); }
KWItem CKWCatalog::NextVersion(KWItem version) { return tree_->GetNextSibling(version); }
KWItem CKWCatalog::ParentOf(KWItem item) { return tree_->GetParent(item); }

// KW_NO_ITEM as `parent` counts the top level. Each call walks the siblings, so its cost grows
// with their number.
int CKWCatalog::CountChildren(KWItem parent) {
    int count = 0;
    for (KWItem item = parent ? tree_->GetChild(parent) : tree_->GetRoot(); item; item = tree_->GetNextSibling(item))
        ++count;
    return count;
}

KWItem CKWCatalog::LastChild(KWItem parent) {
    KWItem last = KW_NO_ITEM;
    for (KWItem item = tree_->GetChild(parent); item; item = tree_->GetNextSibling(item)) last = item;
    return last;
}

int CKWCatalog::CountCategories() { return CountChildren(KW_NO_ITEM); }
// Without the test for no item, CountChildren would answer the number of categories here.
int CKWCatalog::CountDocuments(KWItem category) { return category ? CountChildren(category) : 0; }
int CKWCatalog::CountVersions(KWItem document) { return document ? CountChildren(document) : 0; }

// The first category whose extension matches without regard to case; an item without a category
// record is passed over.
KWItem CKWCatalog::FindCategory(const char* extension) {
    for (KWItem item = FirstCategory(); item; item = NextCategory(item)) {
        CategoryItem* record = GetCategoryRecord(item);
        if (record && EqualNoCase(record->extension, extension)) return item;
    }
    return KW_NO_ITEM;
}

// The position counts from 0 in tree order: the third version of a document gives 2. On failure
// `*index` is left as it was.
ErrCode CKWCatalog::GetVersionIndex(KWItem version, int* index) {
    KWItem document = version ? ParentOf(version) : KW_NO_ITEM;
    if (!document) return KW_FAILED;
    int position = 0;
    for (KWItem item = FirstVersion(document); item; item = NextVersion(item), ++position) {
        if (item == version) {
            *index = position;
            return 0;
        }
    }
    return KW_FAILED;
}

KWItem CKWCatalog::GetSelectedItem() { return tree_->GetSelection(); }

// With nothing selected GetRecord answers null, which becomes RECORD_NONE.
KWRecordKind CKWCatalog::GetSelectionKind() {
    CatalogRecord* record = GetRecord(GetSelectedItem());
    return record ? record->kind : RECORD_NONE;
}

// The record still belongs to the tree: don't delete it, and don't keep the pointer past a
// replacement of the record or the removal of its item.
CatalogRecord* CKWCatalog::GetRecord(KWItem item) { return item ? tree_->GetRecord(item) : nullptr; }
CategoryItem* CKWCatalog::GetCategoryRecord(KWItem item) { return AsCategory(GetRecord(item)); }
DocumentItem* CKWCatalog::GetDocumentRecord(KWItem item) { return AsDocument(GetRecord(item)); }
VersionItem* CKWCatalog::GetVersionRecord(KWItem item) { return AsVersion(GetRecord(item)); }

// Turns the tree's true into 0 and its false, or no item, into KW_FAILED.
ErrCode CKWCatalog::GetText(KWItem item, char* buffer, size_t size) {
    return item && tree_->GetText(item, buffer, size) ? 0 : KW_FAILED;
}

ErrCode CKWCatalog::GetCategoryText(KWItem category, CKWString* text) {
    char buffer[CATEGORY_TEXT_ROOM];
    if (GetText(category, buffer, sizeof buffer)) return KW_FAILED;
    *text = buffer;
    return 0;
}

ErrCode CKWCatalog::GetDocumentText(KWItem document, CKWString* text) {
    char buffer[DOCUMENT_TEXT_ROOM];
    if (GetText(document, buffer, sizeof buffer)) return KW_FAILED;
    *text = buffer;
    return 0;
}

ErrCode CKWCatalog::SetText(KWItem item, const char* text) {
    // Set before the attempt, so a refused call leaves the catalog marked as changed too.
    changed_ = true;
    if (!item || !tree_->SetText(item, text)) return KW_FAILED;
    RefileDocument(item);  // a document's name is the start of its text
    return 0;
}

ErrCode CKWCatalog::ReplaceCategoryRecord(KWItem category, const CategoryItem& record) {
    changed_ = true;
    // The tree takes ownership of a clone, so the caller's record stays its own and may be a local
    // variable.
    std::unique_ptr<CatalogRecord> copy = record.Clone();
    if (!category || !copy || !tree_->ReplaceRecord(category, std::move(copy))) return KW_FAILED;
    RefileDocument(category);
    return 0;
}

ErrCode CKWCatalog::ReplaceDocumentRecord(KWItem document, const DocumentItem& record) {
    changed_ = true;
    std::unique_ptr<CatalogRecord> copy = record.Clone();
    if (!document || !copy || !tree_->ReplaceRecord(document, std::move(copy))) return KW_FAILED;
    RefileDocument(document);
    return 0;
}

// Switches a document between normal and unreachable together with its images. Going unreachable
// with image 5 saves 5 and shows warningIcon_; going back to normal shows 5 again.
ErrCode CKWCatalog::SetTrackingState(KWItem document, uint16_t state) {
    DocumentItem* record = GetDocumentRecord(document);
    int image = 0, selectedImage = 0;
    if (!record || !tree_->GetImages(document, &image, &selectedImage)) return KW_FAILED;
    // Kept to undo the changes below, which are made in the tree's own record before the images
    // are set.
    const DocumentItem before = *record;
    int newImage, newSelectedImage;
    if (record->trackingState == TRACKING_NORMAL) {
        if (state == TRACKING_NORMAL) return 0;
        if (state != TRACKING_UNREACHABLE) return KW_FAILED;
        record->trackingState = TRACKING_UNREACHABLE;
        // The saved images have 16 bits, so only indexes from 0 to 65535 come back unchanged.
        record->savedImage = static_cast<uint16_t>(image);
        record->savedSelectedImage = static_cast<uint16_t>(selectedImage);
        newImage = newSelectedImage = warningIcon_;
    } else {
        // Already out of the normal state: nothing is saved again, or the warning icon would
        // replace the document's own images.
        if (state != TRACKING_NORMAL) return 0;
        record->trackingState = TRACKING_NORMAL;
        newImage = record->savedImage;
        newSelectedImage = record->savedSelectedImage;
    }
    if (tree_->SetImages(document, newImage, newSelectedImage)) return 0;
    // The images stayed; so does the state that goes with them.
    record->trackingState = before.trackingState;
    record->savedImage = before.savedImage;
    record->savedSelectedImage = before.savedSelectedImage;
    return KW_FAILED;
}

// The one image serves as both normal and selected image. `*item` is KW_NO_ITEM whenever this
// fails.
ErrCode CKWCatalog::InsertCategory(const char* text, int32_t image, const CategoryItem& record, KWItem* item) {
    changed_ = true;
    *item = KW_NO_ITEM;
    std::unique_ptr<CatalogRecord> copy = record.Clone();
    if (!copy) return KW_FAILED;
    image = ImageOrZero(image);
    *item = tree_->InsertItem(KW_NO_ITEM, KW_INSERT_SORTED, text, image, image, std::move(copy));
    return *item ? 0 : KW_FAILED;
}

ErrCode CKWCatalog::InsertDocument(KWItem category, const char* text, int32_t image, const DocumentItem& record,
                                   KWItem* item) {
    changed_ = true;
    *item = KW_NO_ITEM;
    std::unique_ptr<CatalogRecord> copy = record.Clone();
    if (!category || !copy) return KW_FAILED;
    image = ImageOrZero(image);
    *item = tree_->InsertItem(category, KW_INSERT_SORTED, text, image, image, std::move(copy));
    if (!*item) return KW_FAILED;
    // Only now is there a handle to file the document under.
    FileDocument(*item, category);
    return 0;
}

// Called before the deletion, while the owner can still read the item and its record.
void CKWCatalog::NotifyDeleting(KWItem item) {
    if (owner_) owner_->ItemDeleting(item);
}

ErrCode CKWCatalog::RemoveVersionItem(KWItem version) {
    changed_ = true;
    if (!version) return KW_FAILED;
    NotifyDeleting(version);
    if (!tree_->DeleteItem(version)) return KW_FAILED;
    // Only after the tree has let the item go; from here on `version` is a mere value, no longer
    // an item to read.
    ForgetRemoved(version);
    return 0;
}

ErrCode CKWCatalog::RemoveDocumentItem(KWItem document) {
    changed_ = true;
    if (!document) return KW_FAILED;
    NotifyDeleting(document);
    // Asks for the first version anew each time, since the previous one is gone. A failure stops
    // here, with the versions before it already removed and the document still in place.
    while (KWItem version = FirstVersion(document))
        if (ErrCode err = RemoveVersionItem(version)) return err;
    if (!tree_->DeleteItem(document)) return KW_FAILED;
    ForgetRemoved(document);
    return 0;
}

// Notices go from the top down, deletions from the bottom up: for a category with one document of
// two versions, the owner hears of the category, the document, then each version, while the tree
// loses the versions, the document and last the category.
ErrCode CKWCatalog::RemoveCategoryItem(KWItem category) {
    changed_ = true;
    if (!category) return KW_FAILED;
    NotifyDeleting(category);
    while (KWItem document = FirstDocument(category))
        if (ErrCode err = RemoveDocumentItem(document)) return err;
    if (!tree_->DeleteItem(category)) return KW_FAILED;
    ForgetRemoved(category);
    return 0;
}

// Ends at the first category that can't be removed and answers its error; an empty catalog
// succeeds at once.
ErrCode CKWCatalog::RemoveAllItems() {
    changed_ = true;
    while (KWItem category = FirstCategory())
        if (ErrCode err = RemoveCategoryItem(category)) return err;
    return 0;
}
