/*
 * Reads an archive's chain of segments into memory and answers lookups from that copy.
 * ReadArchiveChain is the only function here that touches the file: it walks from the archive
 * header to the newest segment and stops at the first break. The finders and VisitSegments each
 * run that walk afresh and give up on its error before writing their outputs. A break is told
 * twice, as STATUS_END_OF_FILE and in the chain, and ArchiveProblem needs both to word the reason.
 */
#include "segments.h"

#include <cstdio>

std::vector<size_t> ArchiveChain::Kept() const {
    std::vector<size_t> kept;
    for (size_t i = 0; i < segments.size(); ++i)
        if (!(segments[i].header.flags & SEGMENT_DELETED)) kept.push_back(i);
    return kept;
}

// The decrement runs only for segments not flagged deleted, so deleted ones take no number. With
// segments deleted, kept, kept, index 1 drops to 0 at the second segment and matches the third.
// The pointer leads into `segments` and is valid no longer than the chain.
const ChainSegment* ArchiveChain::Version(int32_t index) const {
    if (index < 0) return nullptr;
    for (const ChainSegment& s : segments)
        if (!(s.header.flags & SEGMENT_DELETED) && index-- == 0) return &s;
    return nullptr;
}

std::string ArchiveChain::BreakText() const {
    char text[160];
    unsigned long at = brokenAt;
    switch (broken) {
    case CHAIN_WHOLE: return std::string();
    case CHAIN_SHORT_FILE:
        snprintf(text, sizeof text, "the file is %ld bytes, shorter than its %lu-byte header",
                 static_cast<long>(fileSize), static_cast<unsigned long>(ARCHIVE_HEADER_SIZE));
        break;
    case CHAIN_CUT_HEADER: snprintf(text, sizeof text, "the segment at offset %lu has no complete header", at); break;
    case CHAIN_SHORT_LENGTH:
    case CHAIN_PAST_END:
        snprintf(text, sizeof text, "the segment at offset %lu has length %lu, %s", at,
                 static_cast<unsigned long>(brokenLength),
                 broken == CHAIN_SHORT_LENGTH ? "below 536" : "past the end of the file");
        break;
    case CHAIN_NO_NEWEST:
        snprintf(text, sizeof text, segments.empty() ? "the archive holds no segment"
                                                     : "the file ends with no segment flagged newest");
        break;
    case CHAIN_NEWEST_DELETED:
        snprintf(text, sizeof text, "the newest segment is flagged deleted (segment at offset %lu)", at);
        break;
    case CHAIN_AFTER_NEWEST:
        // brokenAt is here the end of the newest segment, not its start. A 5000-byte file whose
        // newest segment is 600 bytes long at 4096 gives 5000 - 4696 = 304 bytes.
        snprintf(text, sizeof text, "%lu bytes follow the newest segment at offset %lu",
                 static_cast<unsigned long>(fileSize) - at, segments.empty() ? 0ul : segments.back().offset);
        break;
    }
    return text;
}

std::string ArchiveProblem(const ArchiveChain& chain, FileStatus read) {
    if (read && read != STATUS_END_OF_FILE) return PlatErrorText(StatusToSystemError(read));
    // A wrong format tag does not fail the walk, so the tag is tested even when `read` is
    // STATUS_OK, and before a break is described.
    if (!chain.IsArchive()) return "this is not an archive file";
    return read ? chain.BreakText() : std::string();
}

FileStatus ReadArchiveChain(const char* archivePath, int8_t permission, ArchiveChain* chain) {
    *chain = ArchiveChain();
    KWFile file;
    FileStatus err = FileOpen(archivePath, permission, &file);
    if (err) return err;
    int32_t size = 0;
    err = FileGetSize(file, &size);
    chain->fileSize = size;
    auto breakAt = [&](ChainBreak why, uint64_t at) {
        chain->broken = why;
        chain->brokenAt = static_cast<uint32_t>(at);
        err = STATUS_END_OF_FILE;
    };
    if (!err && size < static_cast<int32_t>(ARCHIVE_HEADER_SIZE)) breakAt(CHAIN_SHORT_FILE, 0);
    if (!err) {
        uint32_t tag = 0;
        uint32_t count = sizeof tag;
        err = FileRead(file, &count, &tag);
        chain->formatTag = !err && count == sizeof tag && tag == ARCHIVE_FORMAT_TAG;
    }
    // 64 bits wide, so that adding a segment length near 2^32 cannot wrap to a position back
    // inside the file.
    uint64_t offset = ARCHIVE_HEADER_SIZE;
    bool newest = false;
    while (!err && !newest) {
        if (offset >= static_cast<uint64_t>(size)) {
            breakAt(CHAIN_NO_NEWEST, offset);
            break;
        }
        if (offset + SEGMENT_HEADER_SIZE > static_cast<uint64_t>(size)) {
            breakAt(CHAIN_CUT_HEADER, offset);
            break;
        }
        ChainSegment s;
        s.offset = static_cast<uint32_t>(offset);
        err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
        if (!err) err = ReadBytes(file, &s.header, SEGMENT_HEADER_SIZE);
        if (err) break;
        // A short length would make the walk read the same header again and again.
        chain->brokenLength = s.header.length;
        if (s.header.length < SEGMENT_HEADER_SIZE) {
            breakAt(CHAIN_SHORT_LENGTH, offset);
            break;
        }
        if (offset + s.header.length > static_cast<uint64_t>(size)) {
            breakAt(CHAIN_PAST_END, offset);
            break;
        }
        chain->brokenLength = 0;
        // Stored before the tests on the newest segment, so that BreakText can still name its
        // offset after CHAIN_AFTER_NEWEST.
        chain->segments.push_back(s);
        offset += s.header.length;
        newest = (s.header.flags & SEGMENT_NEWEST) != 0;
        // The newest segment ends the file and is kept.
        if (newest && offset != static_cast<uint64_t>(size)) breakAt(CHAIN_AFTER_NEWEST, offset);
        else if (newest && (s.header.flags & SEGMENT_DELETED)) breakAt(CHAIN_NEWEST_DELETED, s.offset);
    }
    FileStatus closed = FileClose(file);
    return err ? err : closed;
}

// Newest() needs a chain that is not empty; the walk answers STATUS_OK only after it has stored a
// segment flagged newest.
FileStatus FindNewestSegment(const char* archivePath, SegmentHeader* header, uint32_t* offset) {
    ArchiveChain chain;
    FileStatus err = ReadArchiveChain(archivePath, PERM_READ, &chain);
    if (err) return err;
    *header = chain.Newest().header;
    *offset = chain.Newest().offset;
    return STATUS_OK;
}

FileStatus FindVersionSegment(const char* archivePath, int16_t versionIndex, SegmentHeader* header, uint32_t* offset) {
    ArchiveChain chain;
    FileStatus err = ReadArchiveChain(archivePath, PERM_READ, &chain);
    if (err) return err;
    const ChainSegment* found = chain.Version(versionIndex);
    if (!found) return STATUS_END_OF_FILE;
    *header = found->header;
    *offset = found->offset;
    return STATUS_OK;
}

// Matches by where a segment ends, so passing a segment's own offset finds the one before it,
// deleted or not. The first segment's offset, 4096, matches none and answers STATUS_END_OF_FILE.
FileStatus FindPreviousSegment(const char* archivePath, uint32_t endOffset, SegmentHeader* header, uint32_t* offset) {
    ArchiveChain chain;
    FileStatus err = ReadArchiveChain(archivePath, PERM_READ, &chain);
    if (err) return err;
    for (const ChainSegment& s : chain.segments)
        if (static_cast<uint64_t>(s.offset) + s.header.length == endOffset) {
            *header = s.header;
            *offset = s.offset;
            return STATUS_OK;
        }
    return STATUS_END_OF_FILE;
}

// The file is closed again before the first visit. The header passed to `visit` lies in the local
// chain, so it must be copied to outlast the call. Stopping early is still STATUS_OK.
FileStatus VisitSegments(const char* archivePath, int8_t permission, SegmentVisitor visit, void* context,
                         int32_t* fileSize) {
    ArchiveChain chain;
    FileStatus err = ReadArchiveChain(archivePath, permission, &chain);
    if (err) return err;
    if (fileSize) *fileSize = chain.fileSize;
    for (const ChainSegment& s : chain.segments)
        if (visit(s.header, s.offset, context)) break;
    return STATUS_OK;
}
