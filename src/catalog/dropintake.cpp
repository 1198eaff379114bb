// What a dropped file becomes: a tracked document, or, for an archive file of
// this system, a document brought back with all its stored versions.
#include <cstdint>
#include <cstring>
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

namespace {
// Whether two files hold the same bytes; false when either cannot be read.
bool SameContent(const char* a, const char* b) {
    PlatFile fa, fb;
    if (PlatOpenFile(a, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &fa) != 0) return false;
    if (PlatOpenFile(b, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &fb) != 0) {
        PlatCloseFile(fa);
        return false;
    }
    std::vector<char> ba(65536), bb(65536);
    bool same = true;
    for (;;) {
        uint32_t na = 0, nb = 0;
        if (PlatReadFile(fa, ba.data(), 65536, &na) != 0 || PlatReadFile(fb, bb.data(), 65536, &nb) != 0 || na != nb ||
            memcmp(ba.data(), bb.data(), na) != 0) {
            same = false;
            break;
        }
        if (na == 0) break;
    }
    PlatCloseFile(fa);
    PlatCloseFile(fb);
    return same;
}
}

bool CKWCatalog::NamesArchive(const char* archiveName) {
    for (KWItem c = FirstCategory(); c; c = NextCategory(c))
        for (KWItem d = FirstDocument(c); d; d = NextDocument(d))
            if (const DocumentItem* record = GetDocumentRecord(d))
                if (EqualNoCase(record->archiveName, archiveName)) return true;
    return false;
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
        // The same archive is there already: copied by an import that ended
        // before the catalog was saved, it is taken in where it is; named by
        // a document, that document is tracked already.
        bool same = err == ERR_FILE_EXISTS && SameContent(building, target);
        bool named = same && NamesArchive(CKWArchiveDirectory::ArchiveNameFromPath(target));
        if (!building.IsEmpty() && err) PlatDeleteFile(building);
        if (named) return ERR_ALREADY_EXISTS;
        if (same) {
            err = 0;
        } else if (err) {
            if (copyRefused) *copyRefused = true;
            return err;
        } else {
            copied = true;
        }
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
