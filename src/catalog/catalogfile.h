// The catalog file "Keepwrt.kwl": the global default settings and a depth-first
// dump of the tree. Written as a whole: a new file in the archive directory put
// in the old one's place.
#pragma once
#include "../base/errcode.h"
#include "../base/kwstring.h"

class CKWCatalog;
class CKWStream;

// The stream stands at 0. 0, the stream's error, or ERR_INVALID_DATA for an item without record.
ErrCode WriteCatalog(CKWCatalog* catalog, CKWStream* stream);
// Into an empty tree; the catalog's default settings are replaced only when the
// whole file was read. 0, the stream's error, KW_FAILED, or ERR_INVALID_DATA for any content error.
ErrCode ReadCatalog(CKWCatalog* catalog, CKWStream* stream);

// The catalog file in the catalog's archive folder.
CKWString CatalogFilePath(const CKWCatalog& catalog);

// Which file a failed save could not write, and the platform's cause.
struct CatalogSaveFault {
    CKWString path;
    ErrCode cause = 0;
};

// -1 without writing when the catalog was not loaded this run: a file that
// could not be read is never written over. On failure `fault`, when given,
// names the folder or file that failed and why.
ErrCode SaveCatalogFile(CKWCatalog* catalog, CatalogSaveFault* fault = nullptr);
// A missing file is an empty catalog. Sets the catalog's loaded mark to (result = 0).
ErrCode LoadCatalogFile(CKWCatalog* catalog);

// Removes what the catalog saves of an owner that died left in the archive
// folder: temporary files named after the catalog file that hold a catalog or
// nothing yet. Only for the folder's owner (CKWOwnerLock): nobody else saves.
void RemoveStaleCatalogFiles(const char* archiveDirectory, const char* catalogFileName);
