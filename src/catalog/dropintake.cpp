// What a dropped file becomes: a tracked document, or, for an archive file of
// this system, a document brought back with all its stored versions.
#include <cstdint>
#include <vector>

#include "../archive/archivedirectory.h"
#include "../archive/archivefile.h"
#include "../archive/jobfiles.h"
#include "../base/paths.h"
#include "catalog.h"
#include "versionsync.h"

namespace {
CKWString WithoutTrailingSeparator(const char* path) {
    CKWString text(path);
    while (text.Length() > 1 && IsPathSeparator(text.Last())) {
        const char* start = text.Get();
        // Only a real separator, never the second byte of a wider character.
        if (PlatCharPrev(start, start + text.Length()) != start + text.Length() - 1) break;
        text.Assign(start, text.Length() - 1);
    }
    return text;
}
}

ErrCode CKWCatalog::AddDroppedFile(const char* path, KWItem* item, bool* copyRefused) {
    switch (ClassifyPath(path)) {
    case PATH_MISSING:
    case PATH_DIRECTORY:
    case PATH_SHORTCUT:
    case PATH_CATALOG:
        return KW_FAILED;
    case PATH_ARCHIVE:
        return ImportArchiveFile(path, item, copyRefused);
    default:
        return AddDocument(path, item);
    }
}

ErrCode CKWCatalog::ImportArchiveFile(const char* path, KWItem* item, bool* copyRefused) {
    if (copyRefused) *copyRefused = false;
    if (!archiveDirectory_ || !path) return KW_FAILED;
    CKWString sourceFolder = WithoutTrailingSeparator(PathDirectory(path));
    CKWString directory = archiveDirectory_->GetPath();
    CKWString target(directory);
    AppendPathComponent(&target, PathFileName(path));

    bool copied = false;
    if (!EqualNoCase(sourceFolder, WithoutTrailingSeparator(directory))) {
        // Copied whole under a job file's name first, so that a kill leaves
        // nothing under the archive's name, then named without ever taking
        // the place of an archive file that is there already.
        CKWString building;
        ErrCode err = MakeTempFile(directory, path, &building);
        if (!err) err = PlatCopyFile(path, building, false);
        if (!err) {
            err = PlatMoveFile(building, target);
            if (err == ERR_ALREADY_EXISTS) err = ERR_FILE_EXISTS;
        }
        if (err) {
            if (!building.IsEmpty()) PlatDeleteFile(building);
            if (copyRefused) *copyRefused = true;
            return err;
        }
        copied = true;
    }

    CKWString name = CKWArchiveDirectory::ArchiveNameFromPath(target);
    KWItem document = KW_NO_ITEM;
    CKWString documentPath;
    // The versions in one walk, before anything is added: a file that is not
    // a whole archive, or holds more versions than its index can number, is
    // refused as damaged.
    std::vector<SegmentHeader> versions;
    ErrCode result = archiveDirectory_->ReadVersionHeaders(name, ARCHIVE_MAX_VERSIONS, &versions);
    if (!result) result = archiveDirectory_->ReadDocumentPath(name, &documentPath);
    if (!result) result = AddDocument(documentPath, &document);
    bool added = result == 0;
    DocumentItem* current = added ? GetDocumentRecord(document) : nullptr;
    if (added && !current) result = KW_FAILED;

    if (!result) {
        DocumentItem record = *current;
        record.archiveName = name;
        ItemSettings settings;
        if (archiveDirectory_->ReadSettings(name, &settings) == 0) record.settings = settings;
        result = ReplaceDocumentRecord(document, record);
    }
    for (size_t index = 0; !result && index < versions.size(); ++index) {
        VersionItem version;
        version.time = versions[index].lastWriteTime;
        KWItem versionItem = KW_NO_ITEM;
        result = AddVersion(document, VersionItemName(versions[index]), version, &versionItem, true);
    }

    if (!result) {
        *item = document;
        return 0;
    }
    // A document whose versions could not all be listed would not match its
    // archive: it goes again, before the copy it would name is deleted.
    if (added) RemoveDocumentItem(document);
    if (copied) PlatDeleteFile(target);
    return result;
}
