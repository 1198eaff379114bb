// Saving and loading the catalog file in the archive directory.
#include "catalogfile.h"

#include <string>

#include "../archive/archivedirectory.h"
#include "../base/paths.h"
#include "../base/replacefile.h"
#include "../base/stream.h"
#include "catalog.h"

namespace {
CKWString CatalogPath(const CKWCatalog& catalog) {
    CKWString path = catalog.ArchiveDirectory()->GetPath();
    AppendPathComponent(&path, catalog.CatalogFileName());
    return path;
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
        fault->path = CatalogPath(*catalog);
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
        result = PlatOpenFile(CatalogPath(*catalog), PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING,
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
