// Copy To, Delete and Delete Versions.
#include <string>

#include "../archive/archivedirectory.h"
#include "../archive/versionname.h"
#include "../base/paths.h"
#include "../base/replacefile.h"
#include "../resources/kwstrings.h"
#include "itemcommandlogic.h"

namespace {
const KWMessage NEWEST_VERSION_REFUSED = {IDS_NEWEST_VERSION_REFUSED, IDS_NEWEST_VERSION_REFUSED_CAPTION,
                                          KW_BOX_ERROR};
const KWMessage COPY_INTO_ARCHIVE_REFUSED = {IDS_COPY_INTO_ARCHIVE, IDS_COPY_INTO_ARCHIVE_CAPTION, KW_BOX_ERROR};

// The folder without a separator at its end (a root keeps its own).
std::string WithoutLastSeparator(std::string folder) {
    while (folder.size() > 1) {
        const char* start = folder.c_str();
        const char* last = PlatCharPrev(start, start + folder.size());
        if (last + 1 != start + folder.size() || !IsPathSeparator(*last)) break;
        if (last > start && folder[static_cast<size_t>(last - start) - 1] == ':') break;  // C:\ stays
        folder.resize(folder.size() - 1);
    }
    return folder;
}
}

bool LiesWithinFolder(const char* path, const char* folder) {
    std::string full, container;
    if (!path || !folder || PlatGetFullPath(path, &full) || PlatGetFullPath(folder, &container)) return false;
    full = WithoutLastSeparator(full);
    container = WithoutLastSeparator(container);
    if (EqualNoCase(full.c_str(), container.c_str())) return true;
    // The folder's length must end on a whole character of the path, followed by a separator.
    const char* start = full.c_str();
    const char* p = start;
    while (*p && static_cast<size_t>(p - start) < container.size()) p = PlatCharNext(p);
    size_t length = static_cast<size_t>(p - start);
    if (length != container.size() || !*p) return false;
    bool separated = IsPathSeparator(*p) || IsPathSeparator(container.back());
    return separated && EqualNoCase(full.substr(0, length).c_str(), container.c_str());
}

// The archive folder is the system's own: a copy placed there could take the
// place of an archive file, even of the very one it is rebuilt from.
bool CKWItemCommands::RefuseArchiveTarget(const char* target) {
    CKWArchiveDirectory* directory = catalog_.ArchiveDirectory();
    if (!directory || directory->GetPath().IsEmpty() || !LiesWithinFolder(target, directory->GetPath())) return false;
    host_.Tell(COPY_INTO_ARCHIVE_REFUSED);
    return true;
}

void CKWItemCommands::CopySelectedTo() {
    KWItem item = catalog_.GetSelectedItem();
    CatalogRecord* record = catalog_.GetRecord(item);
    if (!record) return;
    if (record->kind == RECORD_DOCUMENT) CopyDocumentTo(item);
    if (record->kind == RECORD_VERSION) CopyVersionTo(item);
}

void CKWItemCommands::CopyDocumentTo(KWItem document) {
    DocumentItem* record = catalog_.GetDocumentRecord(document);
    KWFileDialog dialog = DialogFor(true, IDS_COPY_TO_TITLE, catalog_.ParentOf(document), record->path);
    CKWString chosen;
    if (!host_.ChooseFile(dialog, &chosen) || RefuseArchiveTarget(chosen)) return;
    CKWString source;
    bool relocated = false;
    if (LocateDocument(document, &source, &relocated)) return;
    if (ErrCode err = PlatCopyFile(source, chosen, false)) host_.Tell(CopyFailureMessage(err));
}

void CKWItemCommands::CopyVersionTo(KWItem version) {
    StoredVersion stored;
    if (!FindStoredVersion(version, &stored)) return;
    const DocumentItem& record = *stored.record;
    CKWString proposed;
    int exists = 0;
    // Only the dialog's start. Copy To is the way out when the document's
    // folder is gone, so without a proposal the document's own name serves.
    if (stored.directory->ProposeVersionFileName(record.archiveName, stored.index, VERSION_CHECK_NONE,
                                                 PathDirectory(record.path), &proposed, &exists))
        proposed = record.path;
    KWItem document = catalog_.ParentOf(version);
    KWFileDialog dialog = DialogFor(true, IDS_COPY_TO_TITLE, catalog_.ParentOf(document), proposed);
    CKWString chosen;
    if (!host_.ChooseFile(dialog, &chosen) || RefuseArchiveTarget(chosen)) return;
    if (ErrCode err = RebuildInto(version, chosen)) host_.Tell(CopyFailureMessage(err));
}

ErrCode CKWItemCommands::RebuildInto(KWItem version, const char* target) {
    StoredVersion stored;
    if (!FindStoredVersion(version, &stored)) return KW_FAILED;
    // Rebuilt beside the target first: a file the user chose to replace is
    // replaced only by a complete version, never lost to a failed rebuild.
    std::string temporary;
    if (ErrCode err = PlatGetTempFileName(PathDirectory(target), "KWT", &temporary)) return err;
    PlatDeleteFile(temporary.c_str());
    ErrCode err = stored.directory->ExtractVersion(stored.record->archiveName, stored.index, temporary.c_str());
    if (!err) {
        err = ReplaceFile(target, temporary.c_str());
        if (err) PlatDeleteFile(temporary.c_str());
    }
    return err;
}

void CKWItemCommands::DeleteSelected() {
    if (!IsArchiveWritable(true)) return;
    KWItem item = catalog_.GetSelectedItem();
    CatalogRecord* record = catalog_.GetRecord(item);
    if (!record) return;
    // A failed deletion keeps what it could not delete, and says so.
    ErrCode err = 0;
    switch (record->kind) {
    case RECORD_CATEGORY:
        if (catalog_.CountDocuments(item) > 0 &&
            !host_.Confirm(IDS_CONFIRM_DELETE_CATEGORY, IDS_CONFIRM_DELETE_CATEGORY_CAPTION))
            return;
        err = catalog_.DeleteCategory(item);
        break;
    case RECORD_DOCUMENT:
        if (host_.Confirm(IDS_CONFIRM_DELETE_DOCUMENT, IDS_CONFIRM_DELETE_DOCUMENT_CAPTION))
            err = catalog_.DeleteDocument(item);
        break;
    case RECORD_VERSION: {
        int index = -1;
        catalog_.GetVersionIndex(item, &index);
        switch (VersionDeletion(index, catalog_.CountVersions(catalog_.ParentOf(item)))) {
        case KW_VERSION_ASK:
            if (host_.Confirm(IDS_CONFIRM_DELETE_VERSION, IDS_CONFIRM_DELETE_VERSION_CAPTION))
                err = catalog_.DeleteVersion(item);
            break;
        case KW_VERSION_REFUSE:
            host_.Tell(NEWEST_VERSION_REFUSED);
            break;
        case KW_VERSION_NONE:
            break;
        }
        break;
    }
    default:
        break;
    }
    if (err) host_.Tell(OperationFailedMessage());
}

void CKWItemCommands::DeleteVersionsOfSelected() {
    if (!IsArchiveWritable(true)) return;
    KWItem item = catalog_.GetSelectedItem();
    CatalogRecord* record = catalog_.GetRecord(item);
    if (!record || record->kind == RECORD_CATEGORY) return;
    KWItem document = record->kind == RECORD_VERSION ? catalog_.ParentOf(item) : item;
    switch (VersionsDeletion(catalog_.CountVersions(document))) {
    case KW_VERSIONS_DIALOG:
        host_.RunDeleteVersions(document);
        break;
    case KW_VERSIONS_REFUSE:
        host_.Tell(NEWEST_VERSION_REFUSED);
        break;
    case KW_VERSIONS_NOTHING:
        break;
    }
}
