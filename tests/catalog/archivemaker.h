// Archive files made byte by byte, and memory streams, for catalog tests.
#pragma once
#include <string>
#include <vector>

#include "archive/itemsettings.h"
#include "base/stream.h"

struct MadeVersion {
    std::string name;
    FileTime time;
    bool deleted;
};

// An archive of `documentPath` whose last version is the newest.
void MakeArchive(const std::string& path, const std::string& documentPath, const ItemSettings& settings,
                 const std::vector<MadeVersion>& versions);
// The flags of every segment, oldest first.
std::vector<uint32_t> SegmentFlags(const std::string& path);

class MemoryStream : public CKWStream {
public:
    explicit MemoryStream(std::string bytes = std::string()) : data(std::move(bytes)) {}
    int32_t Tell() override { return position; }
    int32_t Seek(int32_t offset) override;
    int32_t SeekToEnd() override { return Seek(static_cast<int32_t>(data.size())); }
    int32_t Skip(int32_t distance) override;
    ErrCode Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    ErrCode Write(const void* buffer, uint32_t count) override;

    std::string data;
    int32_t position = 0;
};
