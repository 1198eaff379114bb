#include "archivemaker.h"

#include <cstring>

#include "archive/archivefile.h"
#include "support/fsfixture.h"

namespace {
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
    memcpy(header.documentPath, wide.data(), wide.size() * 2);
    header.settings = settings;
    std::string bytes = BytesOf(header);
    for (size_t i = 0; i < versions.size(); ++i) {
        const MadeVersion& v = versions[i];
        bool newest = i + 1 == versions.size();
        std::string payload = newest ? "full content " + v.name : "patch " + v.name;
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
        if (segment.length < SEGMENT_HEADER_SIZE) break;
        offset += segment.length;
    }
    return flags;
}

int32_t MemoryStream::Seek(int32_t offset) {
    if (offset < 0) return -1;
    position = offset;
    return 0;
}

int32_t MemoryStream::Skip(int32_t distance) {
    int64_t target = static_cast<int64_t>(position) + distance;
    if (target < 0 || target > INT32_MAX) return -1;
    position = static_cast<int32_t>(target);
    return 0;
}

ErrCode MemoryStream::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
    size_t left = static_cast<size_t>(position) < data.size() ? data.size() - position : 0;
    size_t n = count < left ? count : left;
    if (n) memcpy(buffer, data.data() + position, n);
    position += static_cast<int32_t>(n);
    *bytesRead = static_cast<uint32_t>(n);
    return 0;
}

ErrCode MemoryStream::Write(const void* buffer, uint32_t count) {
    if (data.size() < static_cast<size_t>(position) + count) data.resize(position + count);
    memcpy(&data[position], buffer, count);
    position += static_cast<int32_t>(count);
    return 0;
}
