#include "versionsync.h"

#include <cstring>
#include <vector>

#include "../archive/archivedirectory.h"
#include "../archive/archivefile.h"
#include "catalog.h"
#include "../base/paths.h"
#include "catalogtext.h"

CKWString VersionItemName(const SegmentHeader& header) {
    return CutToRoom(GetVersionFileName(header), KW_MAX_PATH);
}

namespace {
// The first `nameLength` bytes of a text, as far as it goes.
CKWString Cut(const char* text, size_t length, int16_t nameLength) {
    CKWString part;
    part.Assign(text, nameLength < 0 ? 0 : (static_cast<size_t>(nameLength) < length ? nameLength : length));
    return part;
}

// What ItemName reads of a version's text: the name, which fits in
// KW_MAX_PATH, and the start of the date after it.
const size_t ITEM_NAME_READ_ROOM = KW_MAX_PATH + 80;

// The name part of an item's text: its first `nameLength` bytes.
CKWString ItemName(CKWCatalog& catalog, KWItem item, const VersionItem& record) {
    char text[ITEM_NAME_READ_ROOM] = {};
    if (catalog.GetText(item, text, sizeof text) != 0) return CKWString();
    return Cut(text, strlen(text), record.nameLength);
}

bool ItemsMatch(CKWCatalog& catalog, KWItem document, const std::vector<SegmentHeader>& kept) {
    if (catalog.CountVersions(document) != static_cast<int>(kept.size())) return false;
    CKWString documentName;
    if (const DocumentItem* record = catalog.GetDocumentRecord(document)) {
        CKWString text;
        if (catalog.GetDocumentText(document, &text) == 0)
            documentName = Cut(text.Get(), text.Length(), record->nameLength);
    }
    size_t i = 0;
    for (KWItem v = catalog.FirstVersion(document); v; v = catalog.NextVersion(v), ++i) {
        const VersionItem* record = catalog.GetVersionRecord(v);
        if (!record || record->time != kept[i].lastWriteTime) return false;
        // The engine names its versions after the document's display name,
        // which may show the file name without its extension.
        CKWString name = ItemName(catalog, v, *record);
        if (!(name == VersionItemName(kept[i])) && !(name == documentName)) return false;
    }
    return true;
}
}

ErrCode SyncVersionsWithArchive(CKWCatalog& catalog, KWItem document, bool* rebuilt) {
    if (rebuilt) *rebuilt = false;
    DocumentItem* record = catalog.GetDocumentRecord(document);
    CKWArchiveDirectory* directory = catalog.ArchiveDirectory();
    if (!record || !directory || record->archiveName.IsEmpty()) return KW_FAILED;
    std::vector<SegmentHeader> kept;
    if (ErrCode err = directory->ReadVersionHeaders(record->archiveName, ARCHIVE_MAX_VERSIONS, &kept)) return err;
    if (ItemsMatch(catalog, document, kept)) return 0;

    FileTime newestListed = 0;
    if (KWItem last = catalog.FirstVersion(document)) {
        for (KWItem v = last; v; v = catalog.NextVersion(v)) last = v;
        if (const VersionItem* v = catalog.GetVersionRecord(last)) newestListed = v->time;
    }
    while (KWItem v = catalog.FirstVersion(document))
        if (ErrCode err = catalog.RemoveVersionItem(v)) return err;
    if (rebuilt) *rebuilt = true;
    for (const SegmentHeader& header : kept) {
        VersionItem version;
        version.time = header.lastWriteTime;
        KWItem added = KW_NO_ITEM;
        if (ErrCode err = catalog.AddVersion(document, VersionItemName(header), version, &added, false)) return err;
    }
    // A newest version the catalog did not know was stored from the document
    // as it is on disk now; otherwise a later "unchanged" time stays.
    record = catalog.GetDocumentRecord(document);
    if (record && kept.back().lastWriteTime != newestListed) {
        DocumentItem copy(*record);
        copy.lastSaved = kept.back().lastWriteTime;
        return catalog.ReplaceDocumentRecord(document, copy);
    }
    catalog.SetChanged(true);
    return 0;
}


ErrCode AdoptOrphanArchive(CKWCatalog& catalog, KWItem document, bool* adopted) {
    if (adopted) *adopted = false;
    const DocumentItem* record = catalog.GetDocumentRecord(document);
    CKWArchiveDirectory* directory = catalog.ArchiveDirectory();
    if (!record || !directory || !record->archiveName.IsEmpty()) return KW_FAILED;
    // The names a new archive of this document was made under, in the order tried.
    for (long counter = 0;; ++counter) {
        CKWString name = ArchiveFileNameFor(record->path, counter);
        if (name.IsEmpty() || directory->ArchiveExists(name) != 0) return 0;
        CKWString documentPath;
        if (directory->ReadDocumentPath(name, &documentPath) != 0 || !EqualNoCase(documentPath, record->path) ||
            catalog.NamesArchive(name))
            continue;
        // The archive's own settings, as an import takes them: the header
        // and the catalog agree, and taking it up prunes nothing.
        ItemSettings settings;
        if (directory->ReadSettings(name, &settings) != 0) continue;
        DocumentItem copy(*record);
        const ItemSettings before = copy.settings;
        copy.archiveName = name;
        copy.settings = settings;
        if (ErrCode err = catalog.ReplaceDocumentRecord(document, copy)) return err;
        if (ErrCode err = SyncVersionsWithArchive(catalog, document)) {
            // Not a whole archive: the document stays without one.
            copy.archiveName.Clear();
            copy.settings = before;
            catalog.ReplaceDocumentRecord(document, copy);
            return err;
        }
        if (adopted) *adopted = true;
        return 0;
    }
}
