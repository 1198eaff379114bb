/*
 * Converts archives between their full and compact forms and answers, from bytes in memory alone,
 * where segments lie and what a version contains. ExpandArchive builds the bytes an ArchiveModel
 * is made from. Walk first asks Whole whether the chain is sound, then follows the segment lengths
 * from the end of the file header. Extract uses Walk to find the newest segment, then goes back
 * one segment at a time, applying each patch to the content rebuilt so far. The model changes
 * nothing in its bytes.
 */
#include "archivemodel.h"

#include <cstring>

#include "archive/archivefile.h"
#include "fuzzsupport.h"
#include "patchmodel.h"

namespace {
// Tag, settings and unit count: 4 + 10 + 2 bytes.
const size_t kCompactHeader = 16;
// Keeps the offsets Walk steps to below INT32_MAX, so narrowing them to 32 bits loses nothing.
const uint32_t kMaxSegmentOffset = INT32_MAX - SEGMENT_HEADER_SIZE;
}

std::string ExpandArchive(const std::string& compact) {
    std::string in = compact;
    // Input of any length is accepted: missing header bytes read as zero.
    if (in.size() < kCompactHeader) in.resize(kCompactHeader, '\0');
    ArchiveHeader header;
    memset(&header, 0, sizeof header);
    header.formatTag = LoadU32(in, 0);
    memcpy(&header.settings, in.data() + 4, sizeof header.settings);
    // A count of 260 stays 260, 261 becomes 0 and 300 becomes 39.
    size_t units = LoadU16(in, 14) % (ARCHIVE_PATH_CHARS + 1);
    size_t at = kCompactHeader;
    for (size_t i = 0; i < units && i < ARCHIVE_PATH_CHARS; ++i, at += 2)
        header.documentPath[i] = at + 1 < in.size() ? static_cast<char16_t>(LoadU16(in, at)) : u'x';
    // Units missing from the input still advance the position, and substr throws when it starts
    // past the end.
    if (at > in.size()) at = in.size();
    std::string archive(reinterpret_cast<const char*>(&header), sizeof header);
    return archive + in.substr(at);
}

// Reserved header bytes are dropped, so expanding again restores them as zero. An archive shorter
// than its header gives 16 zero bytes.
std::string CompactArchive(const std::string& archive) {
    std::string out(kCompactHeader, '\0');
    if (archive.size() < ARCHIVE_HEADER_SIZE) return out;
    ArchiveHeader header;
    memcpy(&header, archive.data(), sizeof header);
    memcpy(&out[0], &header.formatTag, 4);
    memcpy(&out[4], &header.settings, sizeof header.settings);
    uint16_t units = 0;
    while (units < ARCHIVE_PATH_CHARS && header.documentPath[units]) ++units;
    memcpy(&out[14], &units, 2);
    // A path of 3 units takes 6 bytes, so the chain then starts at offset 22.
    out.append(reinterpret_cast<const char*>(header.documentPath), units * sizeof(char16_t));
    return out + archive.substr(ARCHIVE_HEADER_SIZE);
}

bool ArchiveModel::Whole() const {
    if (bytes_.size() < ARCHIVE_HEADER_SIZE) return false;
    for (uint64_t at = ARCHIVE_HEADER_SIZE;;) {
        if (at + SEGMENT_HEADER_SIZE > bytes_.size()) return false;
        uint32_t segmentLength = LoadU32(bytes_, static_cast<size_t>(at));
        uint32_t segmentFlags = LoadU32(bytes_, static_cast<size_t>(at) + 4);
        if (segmentLength < SEGMENT_HEADER_SIZE || at + segmentLength > bytes_.size()) return false;
        at += segmentLength;
        // The first segment flagged newest decides: it must end the file exactly and not be
        // deleted.
        if (segmentFlags & SEGMENT_NEWEST) return at == bytes_.size() && !(segmentFlags & SEGMENT_DELETED);
    }
}

bool ArchiveModel::Walk(WalkKind kind, uint32_t argument, uint32_t* offset, uint32_t* length, uint32_t* flags) const {
    if (!Whole()) return false;
    uint64_t at = ARCHIVE_HEADER_SIZE;
    uint32_t remaining = argument;
    for (;;) {
        if (at + SEGMENT_HEADER_SIZE > bytes_.size()) return false;
        uint32_t segmentLength = LoadU32(bytes_, static_cast<size_t>(at));
        uint32_t segmentFlags = LoadU32(bytes_, static_cast<size_t>(at) + 4);
        if (segmentLength < SEGMENT_HEADER_SIZE) return false;
        bool found = false;
        switch (kind) {
        case WALK_NEWEST:
            found = (segmentFlags & SEGMENT_NEWEST) != 0;
            break;
        case WALK_VERSION:
            // Deleted segments are not counted: in the chain kept, deleted, kept, argument 1 finds
            // the third.
            if (!(segmentFlags & SEGMENT_DELETED)) {
                if (remaining == 0) found = true;
                else --remaining;
            }
            break;
        case WALK_ENDING_AT:
            // Here the argument is the file offset just past the segment sought.
            found = at + segmentLength == argument;
            break;
        }
        if (found) {
            *offset = static_cast<uint32_t>(at);
            *length = segmentLength;
            *flags = segmentFlags;
            return true;
        }
        if (segmentLength > kMaxSegmentOffset - at) return false;
        at += segmentLength;
    }
}

ArchiveModel::Outcome ArchiveModel::Extract(int16_t index, size_t limit, std::string* content) const {
    if (index < 0) return EXTRACT_FAILED;
    uint32_t newest, newestLength, flags;
    if (!Walk(WALK_NEWEST, 0, &newest, &newestLength, &flags)) return EXTRACT_FAILED;
    if (uint64_t(newest) + newestLength != bytes_.size()) return EXTRACT_FAILED;
    // The newest version is stored whole, so its payload is the starting content.
    std::string rebuilt = bytes_.substr(newest + SEGMENT_HEADER_SIZE);
    uint32_t wanted, wantedLength;
    if (!Walk(WALK_VERSION, static_cast<uint32_t>(index), &wanted, &wantedLength, &flags)) return EXTRACT_FAILED;
    if (wanted > newest) return EXTRACT_FAILED;
    // Runs no round when the newest version itself is wanted. Deleted segments on the way are
    // still applied, as older versions build on them.
    for (uint32_t current = newest; wanted < current;) {
        uint32_t previous, previousLength;
        if (!Walk(WALK_ENDING_AT, current, &previous, &previousLength, &flags)) return EXTRACT_FAILED;
        if (previous >= current || previous < wanted) return EXTRACT_FAILED;
        current = previous;
        ModelPatchResult patch = ModelApplyPatch(rebuilt, bytes_, uint64_t(previous) + SEGMENT_HEADER_SIZE, limit);
        if (patch.tooLarge) return EXTRACT_TOO_LARGE;
        if (patch.status) return EXTRACT_FAILED;
        // A patch that reads on into the next segment is damaged.
        if (patch.end > uint64_t(previous) + previousLength) return EXTRACT_FAILED;
        rebuilt.swap(patch.result);
    }
    *content = rebuilt;
    return EXTRACT_OK;
}
