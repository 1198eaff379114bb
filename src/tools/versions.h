// The kept versions of an archive, for the commands that work on several.
#pragma once
#include <string>
#include <vector>

#include "../delta/segments.h"

struct KeptVersions {
    std::vector<ChainSegment> chain;  // every segment read, deleted ones included
    std::vector<size_t> kept;         // positions in `chain` of the kept versions, oldest first
    bool whole = false;               // the chain reads to the end and ends in the newest segment
    std::string problem;              // what is wrong when not whole
};

// Reads the chain once (ReadArchiveChain); a file that is not an archive at
// all has no chain and says so.
void ReadKeptVersions(const char* archivePath, KeptVersions* versions);
// "newest deleted", for kwarc info.
std::string FlagText(uint32_t flags);
// "2 (Report.txt, 2026-12-18T08:13:00Z)"
std::string VersionLabel(const KeptVersions& versions, size_t keptIndex);
