/*
 * Builds archive files for the catalog tests directly from the header structs, without the archive
 * writer, and reads back the flags of their segments. An archive is one ArchiveHeader followed by
 * one segment per version, each a header and its payload, with the newest version last. The length
 * in each segment leads to the next, which is how SegmentFlags walks the file.
 */
#include "archivemaker.h"

#include <cstring>

#include "archive/archivefile.h"
#include "support/fsfixture.h"

namespace {
// Copies the object's memory as it stands, so it suits only plain structs whose layout in memory
// is the layout in the file.
template <typename T>
std::string BytesOf(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
}

void MakeArchive(const std::string& path, const std::string& documentPath, const ItemSettings& settings,
                 const std::vector<MadeVersion>& versions) {
    ArchiveHeader header;
    memset(&header, 0, sizeof header);
    header.formatTag = ARCHIVE_FORMAT_TAG;
    std::u16string wide = PlatNarrowToWide(documentPath.c_str());
    // Copies no terminator; the zeroed header provides it, so the path must be shorter than the
    // field.
    memcpy(header.documentPath, wide.data(), wide.size() * 2);
    header.settings = settings;
    std::string bytes = BytesOf(header);
    for (size_t i = 0; i < versions.size(); ++i) {
        const MadeVersion& v = versions[i];
        bool newest = i + 1 == versions.size();
        // A given payload wins; otherwise the newest version gets "full content" and older ones
        // "patch", each with the version's name.
        std::string payload = !v.payload.empty() ? v.payload : newest ? "full content " + v.name : "patch " + v.name;
        SegmentHeader segment;
        memset(&segment, 0, sizeof segment);
        segment.length = static_cast<uint32_t>(SEGMENT_HEADER_SIZE + payload.size());
        segment.flags = SEGMENT_WRITTEN;
        if (newest) segment.flags |= SEGMENT_NEWEST;
        if (v.deleted) segment.flags |= SEGMENT_DELETED;
        std::u16string name = PlatNarrowToWide(v.name.c_str());
        memcpy(segment.versionFileName, name.data(), name.size() * 2);
        segment.lastWriteTime = v.time;
        segment.creationTime = v.time;
        bytes += BytesOf(segment) + payload;
    }
    WriteWholeFile(path, bytes);
}

std::vector<uint32_t> SegmentFlags(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    std::vector<uint32_t> flags;
    for (size_t offset = ARCHIVE_HEADER_SIZE; offset + SEGMENT_HEADER_SIZE <= bytes.size();) {
        SegmentHeader segment;
        memcpy(&segment, bytes.data() + offset, sizeof segment);
        flags.push_back(segment.flags);
        // A length smaller than the header cannot lead to a next segment, and 0 would keep the
        // loop in place forever.
        if (segment.length < SEGMENT_HEADER_SIZE) break;
        offset += segment.length;
    }
    return flags;
}

MemoryStream::MemoryStream(const std::string& bytes) {
    Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end, so without this the first read would find nothing.
    Rewind();
}
