// kwarc verify: the chain's shape, the header, and every kept version rebuilt.
#include <cstdio>
#include <string>
#include <vector>

#include "../archive/archivefile.h"
#include "../archive/jobfiles.h"
#include "../core/settingslogic.h"
#include "../delta/patch.h"
#include "kwarc.h"

namespace {
// Adds the segment's offset to a message, so that the damage can be found in the file. Text beyond
// 159 characters is cut off, as snprintf keeps within the buffer and terminates it.
std::string At(const char* what, uint32_t offset) {
    char buf[160];
    snprintf(buf, sizeof buf, "%s (segment at offset %lu)", what, static_cast<unsigned long>(offset));
    return buf;
}

// Stops at the first fault and describes it in *problem, which is left untouched on success. The
// tag is tested before the other fields, because they mean nothing in a file of another format.
bool CheckHeader(const char* archivePath, std::string* problem) {
    KWFile file;
    FileStatus err = FileOpen(archivePath, PERM_READ, &file);
    ArchiveHeader header;
    uint32_t count = sizeof header;
    if (!err) {
        err = FileRead(file, &count, &header);
        FileClose(file);
    }
    if (err) {
        *problem = err == STATUS_END_OF_FILE ? "the file is shorter than its " + std::to_string(ARCHIVE_HEADER_SIZE) +
                                                   "-byte header: this is not an archive file"
                                             : PlatErrorText(StatusToSystemError(err));
        return false;
    }
    if (header.formatTag != ARCHIVE_FORMAT_TAG) {
        *problem = "the format tag is not " + std::to_string(ARCHIVE_FORMAT_TAG) + ": this is not an archive file";
        return false;
    }
    // The search is bounded by the array, since a path without a zero byte would otherwise be read
    // past its end.
    bool terminated = false;
    for (uint32_t i = 0; i < ARCHIVE_PATH_CHARS && !terminated; ++i) terminated = header.documentPath[i] == 0;
    if (!terminated) {
        *problem = "the document path has no terminator";
        return false;
    }
    // Both limits are themselves allowed.
    if (header.settings.maxVersions < KW_MAX_VERSIONS_LOW || header.settings.maxVersions > KW_MAX_VERSIONS_HIGH) {
        *problem = "the maximum number of versions is outside " + std::to_string(KW_MAX_VERSIONS_LOW) + " to " +
                   std::to_string(KW_MAX_VERSIONS_HIGH);
        return false;
    }
    return true;
}

// Rebuilds every version from the newest back to the oldest kept one; each
// patch must end with its end operation exactly where its segment ends.
bool RebuildAll(const char* archivePath, const std::vector<ChainSegment>& chain, std::string* problem) {
    // Deleted segments older than the oldest kept version are left out, as no kept version is
    // rebuilt through them. Deleted ones further on must still be applied, because they lead to
    // older kept versions.
    size_t firstKept = 0;
    while (firstKept < chain.size() && (chain[firstKept].header.flags & SEGMENT_DELETED)) ++firstKept;
    // Rebuilt versions go to the temporary folder: the archive's may be read-only.
    std::string temp;
    PlatGetTempDirectory(&temp);
    CKWString folder = temp.c_str();
    CKWString newer, older;
    ErrCode err = MakeTempFile(folder, "kwv", &newer);
    if (err) {
        *problem = "cannot make a file to rebuild into: " + PlatErrorText(err);
        return false;
    }
    KWFile source, target;
    // The chain must hold at least one segment.
    const ChainSegment& newest = chain.back();
    err = FileOpen(archivePath, PERM_READ, &source);
    if (!err) {
        err = FileOpen(newer, PERM_WRITE, &target);
        if (!err) {
            // The newest segment holds its version whole, not as a patch, so its bytes after the
            // segment header are the starting content.
            err = CopyRange(source, static_cast<int32_t>(newest.offset + SEGMENT_HEADER_SIZE), target, 0,
                            static_cast<int32_t>(newest.header.length - SEGMENT_HEADER_SIZE));
            FileClose(target);
        }
        FileClose(source);
    }
    if (err) *problem = At("the newest version cannot be copied out", newest.offset);
    // The index is compared before it is lowered, so the unsigned value cannot wrap within the
    // loop. With 4 segments and firstKept 1, the patches at 2 and then 1 are applied.
    for (size_t i = chain.size() - 1; !err && i-- > firstKept;) {
        // The applier writes into the empty file: a name deleted and then
        // reused could meanwhile be taken by another file.
        err = MakeTempFile(folder, "kwv", &older);
        // ApplyPatch moves this on as it reads. For a segment at offset 1000 with length 200 it
        // has to stand at 1200 afterwards.
        uint32_t position = chain[i].offset + SEGMENT_HEADER_SIZE;
        if (!err) err = ApplyPatch(newer, older, archivePath, &position);
        // The base has served its purpose once the patch is applied, so no more than two rebuilt
        // files exist at a time.
        PlatDeleteFile(newer);
        newer = older;
        if (err) *problem = At("the patch cannot be applied", chain[i].offset);
        else if (position != chain[i].offset + chain[i].header.length) {
            *problem = At("the patch does not end where its segment ends", chain[i].offset);
            // Ends the loop and makes the function return false, though the patch itself reported
            // no error.
            err = KW_FAILED;
        }
    }
    PlatDeleteFile(newer);
    return err == 0;
}
}

// The checks run from cheap to costly, and the first problem found is the one reported.
int CmdVerify(int argc, char** argv) {
    if (argc != 1) return Usage();
    const char* archive = argv[0];
    std::string problem;
    if (!CheckHeader(archive, &problem)) return FailText(archive, problem);
    ArchiveChain read;
    problem = ArchiveProblem(read, ReadArchiveChain(archive, PERM_READ, &read));
    const std::vector<ChainSegment>& chain = read.segments;
    // The rebuild is tried only on a chain without a problem, because it relies on the offsets and
    // lengths found there.
    if (!problem.empty() || !RebuildAll(archive, chain, &problem)) return FailText(archive, problem);
    // Deleted segments count in the second number only: 5 segments with one deleted give "4
    // versions kept in 5 segments".
    int kept = 0;
    for (const ChainSegment& c : chain) kept += (c.header.flags & SEGMENT_DELETED) ? 0 : 1;
    printf("ok: %d versions kept in %zu segments\n", kept, chain.size());
    return 0;
}
