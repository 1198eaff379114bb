// A plain model of the difference generator over bytes in memory, written
// straight from the rules with their own step limits (4 full-block copies,
// 32 table entries, 8 search passes, 8192 tail bytes per step), to hold the
// real generator's patches against byte for byte.
#pragma once
#include <cstdint>
#include <string>

struct ModelResult {
    std::string patch;
    bool identical = true;
    int steps = 0;
};

// `file` is the whole archive-like file, `targetStart` its newest payload's offset.
ModelResult ModelGenerate(const std::string& base, const std::string& file, uint32_t targetStart);
