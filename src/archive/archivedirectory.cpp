/*
 * Carries out operations on archives that the caller names by bare file name, by turning the name
 * into a full path and handing it to the functions that work on paths. ArchivePath does this for
 * all of them and refuses unusable names, and nearly every method returns its error before
 * touching a file. The directory path is the only state, so SetPath must come first and results
 * always come from the files themselves. File statuses from the segment functions are converted to
 * system errors before they leave.
 */
#include "archivedirectory.h"

#include <new>
#include <string>

#include "../base/paths.h"
#include "archivefile.h"
#include "createjob.h"
#include "extract.h"
#include "jobfiles.h"
#include "savejob.h"
#include "versionname.h"

namespace {
const char* const kWritableTestPrefix = "KWT";

// Usable names hold no separator and no drive, so they stay in the directory.
bool IsPlainFileName(const char* name) { return IsUsableFileName(name); }
}

CKWArchiveDirectory::~CKWArchiveDirectory() {}

// A plain file under this name does not count: the directory attribute must be set as well.
bool CKWArchiveDirectory::Exists() const {
    uint32_t attributes = 0;
    return PlatGetAttributes(path, &attributes) == 0 && (attributes & PLAT_ATTR_DIRECTORY);
}

ErrCode CKWArchiveDirectory::Create() const {
    uint32_t attributes = 0;
    // Any failure to read the attributes is taken as absence. If the cause is another, the attempt
    // to create the directory reports it.
    if (PlatGetAttributes(path, &attributes) != 0) return PlatCreateDirectory(path);
    return (attributes & PLAT_ATTR_DIRECTORY) ? 0 : KW_FAILED;
}

// Finds out by making a real file in the directory and deleting it again. The result of the
// deletion does not change the answer.
bool CKWArchiveDirectory::IsWritable() const {
    // A file of the jobs' own kind, so that one left by a kill goes with them.
    CKWString made;
    if (MakeTempFile(path, kWritableTestPrefix, &made) != 0) return false;
    PlatDeleteFile(made);
    return true;
}

// Answers 0 when the name is there, ERR_INVALID_NAME for a refused name, and otherwise the error
// of the attribute query.
ErrCode CKWArchiveDirectory::ArchiveExists(const char* archiveName) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    if (err) return err;
    uint32_t attributes = 0;
    return PlatGetAttributes(archivePath, &attributes);
}

// Null is treated as an empty path.
CKWString CKWArchiveDirectory::ArchiveNameFromPath(const char* anyPath) {
    return CKWString(PathFileName(anyPath ? anyPath : ""));
}

ErrCode CKWArchiveDirectory::ArchivePath(const char* archiveName, CKWString* archivePath) const {
    if (!archiveName || !IsPlainFileName(archiveName)) return ERR_INVALID_NAME;
    // Joined in a local copy, so the caller's string changes only on success.
    CKWString joined(path);
    AppendPathComponent(&joined, archiveName);
    *archivePath = joined;
    return 0;
}

ErrCode CKWArchiveDirectory::ReadDocumentPath(const char* archiveName, CKWString* documentPath) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    // The leading :: is needed: without it the name would mean this method again, which would
    // refuse the full path as an archive name. The next three methods do the same.
    return err ? err : ::ReadDocumentPath(archivePath, documentPath);
}

ErrCode CKWArchiveDirectory::WriteDocumentPath(const char* archiveName, const char* documentPath) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : ::WriteDocumentPath(archivePath, documentPath);
}

ErrCode CKWArchiveDirectory::ReadSettings(const char* archiveName, ItemSettings* settings) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : ::ReadSettings(archivePath, settings);
}

ErrCode CKWArchiveDirectory::WriteSettings(const char* archiveName, const ItemSettings& settings) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : ::WriteSettings(archivePath, settings);
}

// Fills both results only on success. Whether the version is the newest is read from its segment's
// flag, not worked out from the index.
ErrCode CKWArchiveDirectory::ReadVersionHeader(const char* archiveName, int16_t versionIndex, SegmentHeader* header,
                                               bool* isNewest) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    if (err) return err;
    SegmentHeader found;
    uint32_t offset;
    err = StatusToSystemError(FindVersionSegment(archivePath, versionIndex, &found, &offset));
    if (err) return err;
    *header = found;
    *isNewest = (found.flags & SEGMENT_NEWEST) != 0;
    return 0;
}

ErrCode CKWArchiveDirectory::ReadVersionHeaders(const char* archiveName, int maxVersions,
                                                std::vector<SegmentHeader>* headers) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    if (err) return err;
    ArchiveChain chain;
    FileStatus read = ReadArchiveChain(archivePath, PERM_READ, &chain);
    // A chain that breaks off and a readable file that is no archive are both damage. This test
    // must precede the general one below, which passes on other failures, such as a file that
    // cannot be opened, as system errors.
    if (read == STATUS_END_OF_FILE || (!read && !chain.IsArchive())) return ERR_ARCHIVE_DAMAGED;
    if (read) return StatusToSystemError(read);
    std::vector<size_t> kept = chain.Kept();
    // With maxVersions 50, a chain of 50 kept versions passes and one of 51 is damaged. The
    // caller's vector is cleared only after this, so a failure leaves it as it was.
    if (kept.size() > static_cast<size_t>(maxVersions)) return ERR_ARCHIVE_DAMAGED;
    headers->clear();
    for (size_t i : kept) headers->push_back(chain.segments[i].header);
    return 0;
}

CKWCreateArchiveJob* CKWArchiveDirectory::NewCreateArchiveJob(const char* documentPath,
                                                              const ItemSettings& settings) const {
    return new (std::nothrow) CKWCreateArchiveJob(path, documentPath, settings);
}

CKWSaveJob* CKWArchiveDirectory::NewSaveJob(const char* documentPath, const char* archiveName) const {
    // A refused name leaves the archive path empty; the job then fails at its walk.
    CKWString archivePath;
    ArchivePath(archiveName, &archivePath);
    // The job takes the archive path first and the document second, the reverse of this method's
    // parameters.
    return new (std::nothrow) CKWSaveJob(archivePath, documentPath, path);
}

ErrCode CKWArchiveDirectory::ProposeVersionFileName(const char* archiveName, int16_t versionIndex, int mode,
                                                    const char* directory, CKWString* proposedPath,
                                                    int* exists) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : ProposeVersionPath(archivePath, versionIndex, mode, directory, proposedPath, exists);
}

ErrCode CKWArchiveDirectory::ExtractVersion(const char* archiveName, int16_t versionIndex,
                                            const char* targetPath) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : ExtractArchiveVersion(archivePath, versionIndex, targetPath);
}

// Takes the archive's lock before the deletion, so an archive that another holder has locked is
// not deleted but answers the lock's error.
ErrCode CKWArchiveDirectory::DeleteArchive(const char* archiveName) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    if (err) return err;
    // A store that has looked at the archive must not bring it back by its replacement.
    CKWArchiveLock lock;
    err = lock.Take(archivePath);
    if (!err) err = PlatDeleteFile(archivePath);
    // A missing file gives 0, whichever of the two calls reported it.
    return err == ERR_FILE_NOT_FOUND ? 0 : err;
}

// The lock comes before the test, so no store that respects it can fill the file between the test
// and the deletion. Each step runs only if all before it succeeded. Unlike DeleteArchive, a
// missing file is reported as an error here.
ErrCode CKWArchiveDirectory::RemoveUnfinishedArchive(const char* archiveName) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    if (err) return err;
    CKWArchiveLock lock;
    err = lock.Take(archivePath);
    bool unfinished = false;
    if (!err) err = IsUnfinishedArchive(archivePath, &unfinished);
    if (!err && !unfinished) err = KW_FAILED;
    if (!err) err = PlatDeleteFile(archivePath);
    return err;
}

// Only sets a flag in the version's segment header; the segment's bytes stay in the archive.
// MarkSegmentDeleted takes the lock itself, so none is taken here.
ErrCode CKWArchiveDirectory::MarkVersionDeleted(const char* archiveName, int16_t versionIndex) const {
    CKWString archivePath;
    ErrCode err = ArchivePath(archiveName, &archivePath);
    return err ? err : StatusToSystemError(MarkSegmentDeleted(archivePath, versionIndex));
}
