// Reading an archive's whole segment chain, for listing and checking.
#pragma once
#include <string>
#include <vector>

#include "../delta/segments.h"

struct ChainSegment {
    uint32_t offset;
    SegmentHeader header;
};

// Every segment from offset 4096 to the end of the file. On a broken chain
// answers false with `problem` saying what and where; `segments` holds those read.
bool ReadChain(const char* archivePath, std::vector<ChainSegment>* segments, std::string* problem);
std::string FlagText(uint32_t flags);
