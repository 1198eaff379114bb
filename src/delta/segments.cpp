#include "segments.h"

#include <cstdint>

namespace {
// Positions in the file layer are signed 32-bit; a chain that points beyond
// them is as broken as one that points past the end of the file.
const uint32_t MAX_SEGMENT_OFFSET = INT32_MAX - SEGMENT_HEADER_SIZE;

// A walk to the one segment `test` answers true for.
struct Walk {
    SegmentVisitor test;
    void* context;
    SegmentHeader header;
    uint32_t offset;
};

bool StopAtFound(const SegmentHeader& header, uint32_t offset, void* context) {
    Walk& walk = *static_cast<Walk*>(context);
    if (!walk.test(header, offset, walk.context)) return false;
    walk.header = header;
    walk.offset = offset;
    return true;
}

FileStatus WalkChain(const char* archivePath, SegmentVisitor test, void* context, SegmentHeader* result,
                  uint32_t* resultOffset) {
    Walk walk = {test, context, {}, 0};
    FileStatus err = VisitSegments(archivePath, PERM_READ_WRITE, StopAtFound, &walk);
    if (err) return err;
    *result = walk.header;
    *resultOffset = walk.offset;
    return STATUS_OK;
}

bool IsNewest(const SegmentHeader& header, uint32_t, void*) { return (header.flags & SEGMENT_NEWEST) != 0; }

bool IsVersion(const SegmentHeader& header, uint32_t, void* context) {
    int32_t* remaining = static_cast<int32_t*>(context);
    if (header.flags & SEGMENT_DELETED) return false;
    if (*remaining == 0) return true;
    --*remaining;
    return false;
}

bool EndsAt(const SegmentHeader& header, uint32_t offset, void* context) {
    return static_cast<uint64_t>(offset) + header.length == *static_cast<uint32_t*>(context);
}
}

FileStatus VisitSegments(const char* archivePath, int8_t permission, SegmentVisitor visit, void* context,
                      int32_t* fileSize) {
    KWFile file;
    FileStatus err = FileOpen(archivePath, permission, &file);
    if (err) return err;
    if (fileSize) err = FileGetSize(file, fileSize);
    SegmentHeader header;
    uint32_t offset = ARCHIVE_HEADER_SIZE;
    while (!err) {
        err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
        if (!err) err = ReadBytes(file, &header, SEGMENT_HEADER_SIZE);
        if (err) break;
        // A short length would make the walk read the same header again and again.
        if (header.length < SEGMENT_HEADER_SIZE) {
            err = STATUS_END_OF_FILE;
            break;
        }
        if (visit(header, offset, context)) break;
        if (header.length > MAX_SEGMENT_OFFSET - offset) {
            err = STATUS_END_OF_FILE;
            break;
        }
        offset += header.length;
    }
    FileStatus closeErr = FileClose(file);
    return err ? err : closeErr;
}

FileStatus FindNewestSegment(const char* archivePath, SegmentHeader* header, uint32_t* offset) {
    return WalkChain(archivePath, IsNewest, nullptr, header, offset);
}

FileStatus FindVersionSegment(const char* archivePath, int16_t versionIndex, SegmentHeader* header, uint32_t* offset) {
    int32_t remaining = versionIndex;
    return WalkChain(archivePath, IsVersion, &remaining, header, offset);
}

FileStatus FindPreviousSegment(const char* archivePath, uint32_t endOffset, SegmentHeader* header, uint32_t* offset) {
    return WalkChain(archivePath, EndsAt, &endOffset, header, offset);
}
