// Deleting versions, documents and categories together with what the archive
// holds for them, and pruning a document to its maximum number of versions.
#include <memory>
#include <utility>

#include "../archive/archivedirectory.h"
#include "catalog.h"

ErrCode CKWCatalog::DeleteVersion(KWItem version) {
    if (!version) return KW_FAILED;
    if (owner_) owner_->ItemArchiveChanging(version);
    KWItem document = ParentOf(version);
    DocumentItem* record = GetDocumentRecord(document);
    if (!record || !archiveDirectory_) return KW_FAILED;
    int index = 0;
    if (GetVersionIndex(version, &index)) return KW_FAILED;
    // Tree and archive change together or not at all.
    if (ErrCode err = archiveDirectory_->MarkVersionDeleted(record->archiveName, static_cast<int16_t>(index)))
        return err;
    return RemoveVersionItem(version);
}

ErrCode CKWCatalog::DeleteDocument(KWItem document) {
    DocumentItem* record = GetDocumentRecord(document);
    if (!record) return KW_FAILED;
    if (!record->archiveName.IsEmpty()) {
        if (!archiveDirectory_) return KW_FAILED;
        if (ErrCode err = archiveDirectory_->DeleteArchive(record->archiveName)) return err;
    }
    return RemoveDocumentItem(document);
}

ErrCode CKWCatalog::DeleteCategory(KWItem category) {
    if (!GetCategoryRecord(category)) return KW_FAILED;
    while (KWItem document = FirstDocument(category))
        if (ErrCode err = DeleteDocument(document)) return err;
    return RemoveCategoryItem(category);
}

ErrCode CKWCatalog::PruneVersions(KWItem document) {
    DocumentItem* record = GetDocumentRecord(document);
    if (!record) return KW_FAILED;
    int excess = CountVersions(document) - record->settings.maxVersions;
    ErrCode result = 0;
    // A failed deletion leaves the oldest in place; the next one tries it again.
    for (int i = 0; i < excess; ++i) {
        KWItem oldest = FirstVersion(document);
        if (!oldest) return KW_FAILED;
        ErrCode err = DeleteVersion(oldest);
        if (err && !result) result = err;
    }
    return result;
}

ErrCode CKWCatalog::ForgetArchive(KWItem document) {
    if (!GetDocumentRecord(document)) return KW_FAILED;
    ErrCode result = 0;
    for (KWItem version = FirstVersion(document); version; version = FirstVersion(document))
        if ((result = RemoveVersionItem(version)) != 0) break;
    const DocumentItem* record = GetDocumentRecord(document);
    if (!record) return KW_FAILED;
    DocumentItem copy = *record;
    copy.archiveName.Clear();
    // Through the tree, not ReplaceDocumentRecord, which would mark the catalog changed.
    std::unique_ptr<CatalogRecord> replacement = copy.Clone();
    if (!replacement || !tree_->ReplaceRecord(document, std::move(replacement))) return KW_FAILED;
    RefileDocument(document);
    return result;
}
