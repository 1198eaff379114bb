#include "versions.h"

#include "../archive/archivefile.h"
#include "kwarc.h"

void ReadKeptVersions(const char* archivePath, KeptVersions* versions) {
    versions->whole = ReadChain(archivePath, &versions->chain, &versions->problem);
    const std::vector<ChainSegment>& chain = versions->chain;
    for (size_t i = 0; i < chain.size(); ++i) {
        bool newest = (chain[i].header.flags & SEGMENT_NEWEST) != 0;
        bool last = i + 1 == chain.size();
        if (versions->whole && newest != last) {
            versions->whole = false;
            versions->problem = newest ? "a segment before the last is flagged newest"
                                       : "the last segment is not flagged newest";
        }
        // Counted as the archive's own lookups count them.
        if (!(chain[i].header.flags & SEGMENT_DELETED)) versions->kept.push_back(i);
    }
    if (versions->whole && chain.empty()) {
        versions->whole = false;
        versions->problem = "the archive holds no version";
    }
}

std::string VersionLabel(const KeptVersions& versions, size_t keptIndex) {
    const SegmentHeader& header = versions.chain[versions.kept[keptIndex]].header;
    return std::to_string(keptIndex) + " (" + GetVersionFileName(header).Get() + ", " +
           IsoTime(header.lastWriteTime) + ")";
}
