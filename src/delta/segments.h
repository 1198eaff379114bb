// The segment chain of an archive file: a 4096-byte archive header, then
// segments without gaps, each a 536-byte header and its payload. The walks
// live here because the difference generator needs the newest segment too.
#pragma once
#include <cstdint>

#include "filelayer.h"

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

// Each walk opens the archive, reads headers from offset 4096 on, seeking over
// payloads, and closes it. Running past the end or meeting a length below 536
// answers STATUS_END_OF_FILE.
FileStatus FindNewestSegment(const char* archivePath, SegmentHeader* header, uint32_t* offset);
FileStatus FindVersionSegment(const char* archivePath, int16_t versionIndex, SegmentHeader* header, uint32_t* offset);
FileStatus FindPreviousSegment(const char* archivePath, uint32_t endOffset, SegmentHeader* header, uint32_t* offset);

// One pass for readers that need many segments (a walk per index would read
// the chain again for each): `visit` sees every segment from offset 4096 on
// until it answers true; a broken chain answers as the walks above. The file
// is opened once with `permission` (PERM_READ for archives on read-only
// media); *fileSize, when asked for, is the archive's size.
typedef bool (*SegmentVisitor)(const SegmentHeader& header, uint32_t offset, void* context);
FileStatus VisitSegments(const char* archivePath, int8_t permission, SegmentVisitor visit, void* context,
                      int32_t* fileSize = nullptr);
