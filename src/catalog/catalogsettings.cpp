// Changing a document's settings together with its archive.
#include "../archive/archivedirectory.h"
#include "catalog.h"

ErrCode CKWCatalog::ChangeDocumentSettings(KWItem document, const ItemSettings& settings) {
    const DocumentItem* current = GetDocumentRecord(document);
    if (!current) return KW_FAILED;
    DocumentItem copy = *current;
    copy.settings = settings;
    // The record is replaced: `current` is gone after this.
    ErrCode result = ReplaceDocumentRecord(document, copy);
    if (!copy.archiveName.IsEmpty()) {
        ErrCode written = archiveDirectory_ ? archiveDirectory_->WriteSettings(copy.archiveName, copy.settings)
                                            : KW_FAILED;
        if (written && !result) result = written;
        ErrCode pruned = PruneVersions(document);
        if (pruned && !result) result = pruned;
    }
    changed_ = true;
    return result;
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
