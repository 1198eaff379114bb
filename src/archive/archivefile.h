// One archive file: a 4096-byte header with the document's path and settings,
// then the segment chain (delta/segments.h). Every operation here opens the
// file for exclusive use and closes it before it returns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "../base/kwstring.h"
#include "../delta/segments.h"
#include "itemsettings.h"

const uint32_t ARCHIVE_PATH_CHARS = 260;  // UTF-16 units, the terminator included
const uint32_t ARCHIVE_SETTINGS_OFFSET = 4086;
const uint32_t ARCHIVE_PATH_OFFSET = 4;
const char* const ARCHIVE_EXTENSION = ".kwd";
const char* const ARCHIVE_LOCK_EXTENSION = ".lck";
const size_t ARCHIVE_BASE_NAME_LIMIT = 8;  // bytes before the extension

#pragma pack(push, 1)
struct ArchiveHeader {
    uint32_t formatTag;
    char16_t documentPath[ARCHIVE_PATH_CHARS];
    uint8_t reserved[3562];
    ItemSettings settings;
};
#pragma pack(pop)
static_assert(sizeof(ArchiveHeader) == ARCHIVE_HEADER_SIZE, "archive header is 4096 bytes");
static_assert(offsetof(ArchiveHeader, documentPath) == ARCHIVE_PATH_OFFSET, "document path after the tag");
static_assert(offsetof(ArchiveHeader, settings) == ARCHIVE_SETTINGS_OFFSET, "settings at 4086");

class CKWStream;

// The archive file name tried at `counter` for a document (name and extension only).
CKWString ArchiveFileNameFor(const char* documentPath, long counter);

// Creates a new empty archive for the document under the naming rule and hands
// back its name, its path and the open file (read and write, exclusive).
// Platform errors.
ErrCode CreateArchiveFile(const char* directoryPath, const char* documentPath, CKWString* archiveName,
                          CKWString* archivePath, PlatFile* file);
// Gives a complete new archive, built under a temporary name in the archive
// directory, its name under the naming rule: each name in turn, in one atomic
// step that never replaces a file of that name. Platform errors.
ErrCode NameNewArchiveFile(const char* directoryPath, const char* documentPath, const char* builtPath,
                           CKWString* archiveName, CKWString* archivePath);
// Writes the whole header through the stream at its position 0.
ErrCode WriteArchiveHeader(CKWStream* stream, const char* documentPath, const ItemSettings& settings);

// Header fields of an existing archive; platform errors (ERR_HANDLE_EOF for a short file).
ErrCode ReadDocumentPath(const char* archivePath, CKWString* documentPath);
ErrCode WriteDocumentPath(const char* archivePath, const char* documentPath);
ErrCode ReadSettings(const char* archivePath, ItemSettings* settings);
ErrCode WriteSettings(const char* archivePath, const ItemSettings& settings);


// Whether an archive file is what an interrupted first store leaves, holding
// no version: shorter than a header and one segment header, all zero there
// (a power cut before its data reached the disk), or one newest segment whose
// length was never written (the field still holds its start, 4096) and that
// does not run to the file's end. Platform errors; a file held open (ERR_SHARING_VIOLATION) is
// never taken for one.
ErrCode IsUnfinishedArchive(const char* archivePath, bool* unfinished);

// The newest version is never deleted, because every older one is rebuilt
// from it: told by a segment's flags, or by a version's index among `count`
// kept versions, oldest first (an index out of range is no version to delete).
inline bool IsDeletableSegment(const SegmentHeader& header) { return (header.flags & SEGMENT_NEWEST) == 0; }
inline bool IsDeletableVersion(int index, int count) { return index >= 0 && index < count - 1; }

// Flags the segment of version `versionIndex` deleted. The newest version is
// refused with STATUS_FAILED (IsDeletableSegment).
FileStatus MarkSegmentDeleted(const char* archivePath, int16_t versionIndex);

// Fills a segment header and writes it to the target (when given) at *position
// (when given, else at the target's start). Without `reference` the header
// describes `sourcePath` in full: its name, its times and SEGMENT_NEWEST.
// Afterwards the length field holds the segment's start.
FileStatus WriteSegmentHeader(const char* sourcePath, bool reference, const char* targetPath, uint32_t* position,
                              SegmentHeader* header);
// Turns the start kept in the length field into the segment's length, ending at
// *endOffset or at the target's end, and writes it into the target.
FileStatus FinishSegment(const char* targetPath, const uint32_t* endOffset, SegmentHeader* header);

// Every writer of an archive file holds its lock while it writes: header
// rewrites, version deletes, the deletion of the archive, and a store from
// its last look at the old archive through the replacement, so that no change
// falls between that look and the new file taking the old one's place.
// Readers take none: the file they open is always a complete one. The lock
// lives beside the archive (base name, ".lck"), so the archive itself can
// still be replaced while it is held.
class CKWArchiveLock {
public:
    CKWArchiveLock() = default;
    ~CKWArchiveLock() { Release(); }
    CKWArchiveLock(const CKWArchiveLock&) = delete;
    CKWArchiveLock& operator=(const CKWArchiveLock&) = delete;
    // Never waits: ERR_SHARING_VIOLATION while another writer holds it. Platform errors.
    ErrCode Take(const char* archivePath);
    void Release();

private:
    CKWString lockPath;
    PlatFile lock = PLAT_NO_FILE;
};
CKWString ArchiveLockPath(const char* archivePath);
// The archive's lock file when another writer holds it just now, so that a
// store refused by it names the file that blocks it; empty otherwise.
CKWString HeldArchiveLockPath(const char* archivePath);

// The version file name field, from and to narrow text.
void SetVersionFileName(SegmentHeader* header, const char* name);
CKWString GetVersionFileName(const SegmentHeader& header);
