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

ErrCode SaveCatalogFile(CKWCatalog* catalog) {
    CKWArchiveDirectory* directory = catalog->ArchiveDirectory();
    if (!directory || !catalog->IsLoaded() || catalog->CatalogFileName().IsEmpty() || !directory->IsWritable())
        return KW_FAILED;
    std::string temporary;
    if (PlatGetTempFileName(directory->GetPath(), catalog->CatalogFileName(), &temporary)) return KW_FAILED;

    PlatFile file = PLAT_NO_FILE;
    ErrCode result = PlatOpenFile(temporary.c_str(), PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE,
                                  PLAT_OPEN_EXISTING, &file);
    if (!result) {
        CKWMemoryStream stream;
        result = WriteCatalog(catalog, &stream);
        if (!result) result = stream.SaveTo(file);
        if (!result) result = PlatFlushFile(file);
        ErrCode closed = PlatCloseFile(file);
        if (!result) result = closed;
    }
    // The old catalog file is replaced only by a complete new one.
    if (!result) result = ReplaceFile(CatalogPath(*catalog), temporary.c_str());
    if (result) PlatDeleteFile(temporary.c_str());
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
