// The archive directory: it owns the directory path and hands out every
// operation on the archive files in it, which are named by file name only.
#pragma once
#include <cstdint>
#include <vector>

#include "../base/kwstring.h"
#include "../delta/segments.h"
#include "itemsettings.h"

class CKWCreateArchiveJob;
class CKWSaveJob;

class CKWArchiveDirectory {
public:
    CKWArchiveDirectory() = default;
    virtual ~CKWArchiveDirectory();

    void SetPath(const char* text) { path = text; }
    CKWString GetPath() const { return path; }
    bool Exists() const;
    // Makes the directory (one level) unless it is there; KW_FAILED when a file is in the way.
    ErrCode Create() const;
    bool IsWritable() const;
    ErrCode ArchiveExists(const char* archiveName) const;
    static CKWString ArchiveNameFromPath(const char* anyPath);
    // The directory joined with an archive file name. A name that is not one
    // plain file name (empty, "..", with a separator or a drive) is refused
    // with ERR_INVALID_NAME, so no stored name reaches outside the directory.
    ErrCode ArchivePath(const char* archiveName, CKWString* archivePath) const;

    ErrCode ReadDocumentPath(const char* archiveName, CKWString* documentPath) const;
    ErrCode WriteDocumentPath(const char* archiveName, const char* documentPath) const;
    ErrCode ReadSettings(const char* archiveName, ItemSettings* settings) const;
    ErrCode WriteSettings(const char* archiveName, const ItemSettings& settings) const;
    ErrCode ReadVersionHeader(const char* archiveName, int16_t versionIndex, SegmentHeader* header,
                              bool* isNewest) const;
    // Every kept version's header, oldest first, the newest last, in one walk.
    // A file that is no archive, a chain that is not whole, or more than
    // `maxVersions` versions answer ERR_ARCHIVE_DAMAGED. Platform errors.
    ErrCode ReadVersionHeaders(const char* archiveName, int maxVersions, std::vector<SegmentHeader>* headers) const;

    // New jobs for the caller to own; null when memory runs out.
    CKWCreateArchiveJob* NewCreateArchiveJob(const char* documentPath, const ItemSettings& settings) const;
    CKWSaveJob* NewSaveJob(const char* documentPath, const char* archiveName) const;

    ErrCode ProposeVersionFileName(const char* archiveName, int16_t versionIndex, int mode, const char* directory,
                                   CKWString* proposedPath, int* exists) const;
    ErrCode ExtractVersion(const char* archiveName, int16_t versionIndex, const char* targetPath) const;

    // A missing archive counts as deleted.
    ErrCode DeleteArchive(const char* archiveName) const;
    // Deletes an archive file that an interrupted first store left under its
    // name holding no version (IsUnfinishedArchive), unless someone holds it.
    // Only for a name that no catalog item names; the caller makes sure of
    // that. Any other file stays, with KW_FAILED.
    ErrCode RemoveUnfinishedArchive(const char* archiveName) const;
    // The newest version is refused (KW_FAILED). Platform errors.
    ErrCode MarkVersionDeleted(const char* archiveName, int16_t versionIndex) const;

private:
    CKWString path;
};
