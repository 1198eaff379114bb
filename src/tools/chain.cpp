/*
 * Walks an archive file from the end of its fixed header to the end of the file, hopping from
 * segment to segment by the length in each segment's header, and puts segment flags into words.
 * Only the headers are read, not the data behind them. The walk stops at the first segment that
 * does not fit, and the caller keeps the ones before it together with a one-line description of
 * the problem.
 */
#include "chain.h"

#include <cstdio>
#include <string>

bool ReadChain(const char* archivePath, std::vector<ChainSegment>* segments, std::string* problem) {
    KWFile file;
    FileStatus err = FileOpen(archivePath, PERM_READ, &file);
    if (err) {
        *problem = PlatErrorText(StatusToSystemError(err));
        return false;
    }
    int32_t size = 0;
    err = FileGetSize(file, &size);
    char buf[160];
    bool ok = err == STATUS_OK;
    if (!ok) *problem = PlatErrorText(StatusToSystemError(err));
    // A file of exactly the header's size passes: the loop below then does not run, and the answer
    // is true with no segments added.
    if (ok && size < static_cast<int32_t>(ARCHIVE_HEADER_SIZE)) {
        snprintf(buf, sizeof buf, "the file is %ld bytes, shorter than its %lu-byte header", static_cast<long>(size),
                 static_cast<unsigned long>(ARCHIVE_HEADER_SIZE));
        *problem = buf;
        ok = false;
    }
    // 64 bits wide, so that adding a 32-bit length taken from a damaged file cannot wrap round and
    // pass the check against the file size.
    uint64_t offset = ARCHIVE_HEADER_SIZE;
    while (ok && offset < static_cast<uint64_t>(size)) {
        ChainSegment s;
        s.offset = static_cast<uint32_t>(offset);
        uint32_t count = SEGMENT_HEADER_SIZE;
        err = FileSetPosition(file, FROM_START, static_cast<int32_t>(offset));
        if (!err) err = FileRead(file, &count, &s.header);
        if (err) {
            snprintf(buf, sizeof buf, "the segment at offset %llu has no complete header",
                     static_cast<unsigned long long>(offset));
            *problem = buf;
            ok = false;
            break;
        }
        // The lower bound also makes the walk end: a length of 0 would leave the offset where it
        // is for ever. In a file of 5000 bytes, a segment at 4096 may have a length of up to 904.
        if (s.header.length < SEGMENT_HEADER_SIZE || offset + s.header.length > static_cast<uint64_t>(size)) {
            std::string cause = s.header.length < SEGMENT_HEADER_SIZE ? "below " + std::to_string(SEGMENT_HEADER_SIZE)
                                                                      : std::string("past the end of the file");
            snprintf(buf, sizeof buf, "the segment at offset %llu has length %lu, %s",
                     static_cast<unsigned long long>(offset), static_cast<unsigned long>(s.header.length), cause.c_str());
            *problem = buf;
            ok = false;
            break;
        }
        // Appends without clearing, so the caller passes an empty vector if it wants this
        // archive's segments alone.
        segments->push_back(s);
        offset += s.header.length;
    }
    // Failures in the loop break instead of returning, so that the file is closed here on each
    // path after a successful open.
    FileClose(file);
    return ok;
}

// Each word brings its own trailing space and the last one is cut off, so newest and written
// together give "newest written". No flags give an empty text, and unknown bits, however many,
// give a single "other".
std::string FlagText(uint32_t flags) {
    std::string text;
    if (flags & SEGMENT_NEWEST) text += "newest ";
    if (flags & SEGMENT_DELETED) text += "deleted ";
    if (flags & SEGMENT_WRITTEN) text += "written ";
    if (flags & ~(SEGMENT_NEWEST | SEGMENT_DELETED | SEGMENT_WRITTEN)) text += "other ";
    if (!text.empty()) text.pop_back();
    return text;
}
