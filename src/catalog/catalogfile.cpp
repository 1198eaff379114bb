// Saving and loading the catalog file in the archive directory.
#include "catalogfile.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "../archive/archivedirectory.h"
#include "../base/paths.h"
#include "../base/replacefile.h"
#include "../base/stream.h"
#include "catalog.h"
#include "catalogformat.h"

CKWString CatalogFilePath(const CKWCatalog& catalog) {
    CKWString path = catalog.ArchiveDirectory()->GetPath();
    AppendPathComponent(&path, catalog.CatalogFileName());
    return path;
}

namespace {
// A name the temporary-name service makes from the catalog file name:
// its first three characters, up to four hex digits, ".tmp".
bool IsCatalogTemporaryName(const std::string& name, const char* catalogFileName) {
    const char* end = catalogFileName;
    for (int i = 0; i < 3 && *end; ++i) end = PlatCharNext(end);
    size_t prefix = static_cast<size_t>(end - catalogFileName);
    if (name.size() < prefix + 5 || name.size() > prefix + 8) return false;
    if (!EqualNoCase(name.substr(0, prefix).c_str(), std::string(catalogFileName, prefix).c_str())) return false;
    if (!EqualNoCase(name.substr(name.size() - 4).c_str(), ".tmp")) return false;
    for (size_t i = prefix; i < name.size() - 4; ++i)
        if (!isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}

void RemoveStaleCatalogFiles(const char* archiveDirectory, const char* catalogFileName) {
    std::vector<std::string> names;
    if (!catalogFileName || !*catalogFileName || PlatListFolder(archiveDirectory, &names) != 0) return;
    for (const std::string& name : names) {
        if (!IsCatalogTemporaryName(name, catalogFileName)) continue;
        CKWString path(archiveDirectory);
        AppendPathComponent(&path, name.c_str());
        // Another program's file in use, or one that holds no catalog, stays.
        PlatFile file = PLAT_NO_FILE;
        if (PlatOpenFile(path, PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &file) != 0) continue;
        uint8_t head[4] = {};
        uint32_t got = 0;
        ErrCode err = PlatReadFile(file, head, sizeof head, &got);
        PlatCloseFile(file);
        uint32_t magic = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
        if (!err && (got == 0 || (got == 4 && magic == CATALOG_MAGIC))) PlatDeleteFile(path);
    }
}

ErrCode SaveCatalogFile(CKWCatalog* catalog, CatalogSaveFault* fault) {
    CatalogSaveFault ignored;
    if (!fault) fault = &ignored;
    CKWArchiveDirectory* directory = catalog->ArchiveDirectory();
    if (!directory || !catalog->IsLoaded() || catalog->CatalogFileName().IsEmpty()) return KW_FAILED;
    // Making the temporary file is the folder's writability test.
    std::string temporary;
    if (ErrCode err = PlatGetTempFileName(directory->GetPath(), catalog->CatalogFileName(), &temporary)) {
        fault->path = directory->GetPath();
        fault->cause = err;
        return KW_FAILED;
    }

    PlatFile file = PLAT_NO_FILE;
    ErrCode result = PlatOpenFile(temporary.c_str(), PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE,
                                  PLAT_OPEN_EXISTING, &file);
    fault->path = temporary.c_str();
    if (!result) {
        CKWMemoryStream stream;
        result = WriteCatalog(catalog, &stream);
        if (!result) result = stream.SaveTo(file);
        if (!result) result = PlatFlushFile(file);
        ErrCode closed = PlatCloseFile(file);
        if (!result) result = closed;
    }
    // The old catalog file is replaced only by a complete new one.
    if (!result) {
        fault->path = CatalogFilePath(*catalog);
        result = ReplaceFile(fault->path, temporary.c_str());
    }
    if (result) {
        PlatDeleteFile(temporary.c_str());
        // A full volume is the folder's fault, not that of a file in it.
        if (result == ERR_DISK_FULL) fault->path = directory->GetPath();
        fault->cause = result;
    } else {
        fault->path.Clear();
    }
    return result;
}

ErrCode LoadCatalogFile(CKWCatalog* catalog) {
    CKWArchiveDirectory* directory = catalog->ArchiveDirectory();
    ErrCode result = KW_FAILED;
    if (directory && directory->Exists() && !catalog->CatalogFileName().IsEmpty()) {
        PlatFile file = PLAT_NO_FILE;
        result = PlatOpenFile(CatalogFilePath(*catalog), PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING,
                              &file);
        if (result == ERR_FILE_NOT_FOUND) {
            result = 0;  // no catalog yet: an empty one with the default settings
        } else if (!result) {
            CKWMemoryStream stream;
            result = stream.LoadFrom(file);
            PlatCloseFile(file);
            if (!result) result = ReadCatalog(catalog, &stream);
        }
    }
    catalog->SetLoaded(result == 0);
    return result;
}
