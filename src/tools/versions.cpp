/*
 * Reads an archive's segment chain into a list of kept versions, and words segment flags and
 * version labels for display.
 */
#include "versions.h"

#include "../archive/archivefile.h"
#include "kwarc.h"

void ReadKeptVersions(const char* archivePath, KeptVersions* versions) {
    ArchiveChain chain;
    FileStatus read = ReadArchiveChain(archivePath, PERM_READ, &chain);
    versions->problem = ArchiveProblem(chain, read);
    versions->whole = versions->problem.empty();
    if (chain.IsArchive()) versions->chain = chain.segments;
    for (size_t i : chain.Kept()) versions->kept.push_back(i);
    // Kept positions index `chain`, which is not filled here for a file that is no archive, so
    // they go too.
    if (!chain.IsArchive()) versions->kept.clear();
}

std::string FlagText(uint32_t flags) {
    std::string text;
    if (flags & SEGMENT_NEWEST) text += "newest ";
    if (flags & SEGMENT_DELETED) text += "deleted ";
    if (flags & SEGMENT_WRITTEN) text += "written ";
    if (flags & ~(SEGMENT_NEWEST | SEGMENT_DELETED | SEGMENT_WRITTEN)) text += "other ";
    if (!text.empty()) text.pop_back();
    return text;
}

// `keptIndex` counts kept versions, not segments, and must be below kept.size(): with kept = {0,
// 3}, index 1 reads chain[3].
std::string VersionLabel(const KeptVersions& versions, size_t keptIndex) {
    const SegmentHeader& header = versions.chain[versions.kept[keptIndex]].header;
    return std::to_string(keptIndex) + " (" + GetVersionFileName(header).Get() + ", " +
           IsoTime(header.lastWriteTime) + ")";
}
