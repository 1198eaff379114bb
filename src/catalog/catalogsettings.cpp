// Changing a document's settings together with its archive.
#include "../archive/archivedirectory.h"
#include "catalog.h"

ErrCode CKWCatalog::ChangeDocumentSettings(KWItem document, const ItemSettings& settings) {
    const DocumentItem* current = GetDocumentRecord(document);
    if (!current) return KW_FAILED;
    DocumentItem copy = *current;
    const ItemSettings before = copy.settings;
    copy.settings = settings;
    // Both or neither: the archive's header first, which another writer may
    // hold or the folder refuse; only then the record.
    const bool archived = !copy.archiveName.IsEmpty();
    if (archived) {
        if (!archiveDirectory_) return KW_FAILED;
        if (ErrCode err = archiveDirectory_->WriteSettings(copy.archiveName, settings)) return err;
    }
    // The record is replaced: `current` is gone after this.
    if (ErrCode err = ReplaceDocumentRecord(document, copy)) {
        if (archived) archiveDirectory_->WriteSettings(copy.archiveName, before);
        return err;
    }
    changed_ = true;
    return archived ? PruneVersions(document) : 0;
}

ErrCode CKWCatalog::ChangeCategorySettings(KWItem category, const ItemSettings& settings) {
    const CategoryItem* current = GetCategoryRecord(category);
    if (!current) return KW_FAILED;
    CategoryItem copy = *current;
    copy.settings = settings;
    ErrCode result = ReplaceCategoryRecord(category, copy);
    changed_ = true;
    return result;
}

void CKWCatalog::ChangeDefaultSettings(const ItemSettings& settings) {
    defaults_ = settings;
    changed_ = true;
}
