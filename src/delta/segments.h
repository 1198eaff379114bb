// The segment chain of an archive file: a 4096-byte archive header, then
// segments without gaps, each a 536-byte header and its payload. The one
// reader of the chain lives here, with the format, because the difference
// generator below the archive layer needs the newest segment too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "filelayer.h"

const uint32_t ARCHIVE_FORMAT_TAG = 256;  // the first four bytes of the archive header
const uint32_t ARCHIVE_HEADER_SIZE = 4096;
const uint32_t SEGMENT_HEADER_SIZE = 536;
const uint32_t SEGMENT_NAME_CHARS = 256;  // UTF-16 units, the terminator included

enum : uint32_t { SEGMENT_DELETED = 1, SEGMENT_NEWEST = 2, SEGMENT_WRITTEN = 4 };

// In memory as on disk: 536 bytes, little-endian.
#pragma pack(push, 1)
struct SegmentHeader {
    uint32_t length;
    uint32_t flags;
    char16_t versionFileName[SEGMENT_NAME_CHARS];
    uint64_t lastWriteTime;
    uint64_t creationTime;
};
#pragma pack(pop)
static_assert(sizeof(SegmentHeader) == SEGMENT_HEADER_SIZE, "segment header is 536 bytes");

// The chain read in one pass, with the format's rules kept in one place:
// segments follow the header without gaps, each at least its 536-byte header
// long and inside the file, and the one flagged newest is the last and ends
// the file. Every reader of the chain (lookups, extraction, the generator, the
// save job, version sync, import, kwarc's commands) reads it here, so none of
// them takes a damaged archive for a whole one.
struct ChainSegment {
    uint32_t offset;
    SegmentHeader header;
};

// Where and why a chain breaks.
enum ChainBreak {
    CHAIN_WHOLE,
    CHAIN_SHORT_FILE,    // shorter than the archive header
    CHAIN_CUT_HEADER,    // a segment's header runs past the end of the file
    CHAIN_SHORT_LENGTH,  // a segment's length is below its header's size
    CHAIN_PAST_END,      // a segment runs past the end of the file
    CHAIN_NO_NEWEST,     // the file ends with no segment flagged newest
    CHAIN_AFTER_NEWEST,  // bytes follow the newest segment
    CHAIN_NEWEST_DELETED,  // the newest segment is flagged deleted
};

struct ArchiveChain {
    int32_t fileSize = 0;
    bool formatTag = false;              // the header starts with this format's tag
    std::vector<ChainSegment> segments;  // those read, oldest first; when whole, the newest last
    ChainBreak broken = CHAIN_WHOLE;
    uint32_t brokenAt = 0;      // the offset of the segment (or header) at fault
    uint32_t brokenLength = 0;  // that segment's length, where it has one

    bool Whole() const { return broken == CHAIN_WHOLE; }
    const ChainSegment& Newest() const { return segments.back(); }
    // The kept versions, oldest first: positions in `segments` of those not
    // flagged deleted. In a whole chain the newest is always one.
    std::vector<size_t> Kept() const;
    // The segment of kept version `index`, or null.
    const ChainSegment* Version(int32_t index) const;
    // Whether this is an archive at all: as long as its header, with this format's tag.
    bool IsArchive() const { return broken != CHAIN_SHORT_FILE && formatTag; }
    // What is wrong, for messages: "the segment at offset 4632 has length 12, below 536".
    std::string BreakText() const;
};

// Opens the archive once with `permission` (PERM_READ for archives on
// read-only media) and reads its chain. STATUS_OK when whole; a broken chain
// answers STATUS_END_OF_FILE, with `chain` saying where and why and holding
// the segments read before the break; failing opens and reads answer their
// own status.
FileStatus ReadArchiveChain(const char* archivePath, int8_t permission, ArchiveChain* chain);

// "" for a whole archive, else one line saying what is wrong: that the file
// is not an archive, where its chain breaks, or why it cannot be read
// (`read` is what ReadArchiveChain answered).
std::string ArchiveProblem(const ArchiveChain& chain, FileStatus read);

// Lookups in a whole chain; a broken one answers as ReadArchiveChain.
FileStatus FindNewestSegment(const char* archivePath, SegmentHeader* header, uint32_t* offset);
FileStatus FindVersionSegment(const char* archivePath, int16_t versionIndex, SegmentHeader* header, uint32_t* offset);
FileStatus FindPreviousSegment(const char* archivePath, uint32_t endOffset, SegmentHeader* header, uint32_t* offset);

// `visit` sees the segments of a whole chain, oldest first, until it answers
// true; *fileSize, when asked for, is the archive's size.
typedef bool (*SegmentVisitor)(const SegmentHeader& header, uint32_t offset, void* context);
FileStatus VisitSegments(const char* archivePath, int8_t permission, SegmentVisitor visit, void* context,
                         int32_t* fileSize = nullptr);
