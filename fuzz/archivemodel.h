// Archive files in the fuzz targets' compact form, and the segment walks and
// the extraction done in memory, as the oracle of the archive target.
//
// Compact form: the format tag (4 bytes), the settings (10), a count n of
// UTF-16 units of the document path (2; taken modulo 261, and 260 leaves the
// field without its terminator), those n units, then the segment chain as it
// stands from offset 4096 on. Mutating 4096 mostly reserved header bytes
// would waste the fuzzer's time.
#pragma once
#include <cstdint>
#include <string>

#include "base/errcode.h"

std::string ExpandArchive(const std::string& compact);
std::string CompactArchive(const std::string& archive);

class ArchiveModel {
public:
    explicit ArchiveModel(const std::string& archive) : bytes_(archive) {}

    // The chain's rules: segments from the header on without gaps, each at
    // least a header long and inside the file, the newest kept and ending it.
    bool Whole() const;
    enum WalkKind { WALK_NEWEST, WALK_VERSION, WALK_ENDING_AT };
    // The segment walk over a whole chain: false where the real one answers
    // STATUS_END_OF_FILE.
    bool Walk(WalkKind kind, uint32_t argument, uint32_t* offset, uint32_t* length, uint32_t* flags) const;

    enum Outcome { EXTRACT_OK, EXTRACT_FAILED, EXTRACT_TOO_LARGE };
    // Version `index` rebuilt; EXTRACT_TOO_LARGE when a rebuilt version outgrows `limit`.
    Outcome Extract(int16_t index, size_t limit, std::string* content) const;

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};
