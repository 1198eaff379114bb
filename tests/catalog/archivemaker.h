// Archive files made byte by byte, and memory streams, for catalog tests.
#pragma once
#include <string>
#include <vector>

#include "archive/itemsettings.h"
#include "base/stream.h"
#include "catalog/catalogtext.h"

// 1 January 2024, 00:00 UTC, plus `minutes`: the times of the tests' versions.
inline FileTime MinutesIntoTheYear(int minutes) {
    const FileTime jan2024 = 133485408000000000ULL;
    return jan2024 + static_cast<FileTime>(minutes) * 60 * FILETIME_TICKS_PER_SECOND;
}

struct MadeVersion {
    std::string name;
    FileTime time;
    bool deleted;
    std::string payload = {};  // empty: a few bytes naming the version
};

// An archive of `documentPath` whose last version is the newest.
void MakeArchive(const std::string& path, const std::string& documentPath, const ItemSettings& settings,
                 const std::vector<MadeVersion>& versions);
// The flags of every segment, oldest first.
std::vector<uint32_t> SegmentFlags(const std::string& path);

// A memory stream that starts out holding `bytes`, read from its start.
class MemoryStream : public CKWMemoryStream {
public:
    explicit MemoryStream(const std::string& bytes = std::string());
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(Data()), Size()); }
};
