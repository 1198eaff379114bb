// kwarc export: every kept version rebuilt into one folder. The versions are
// rebuilt newest first, each from the one after it, so the whole export costs
// one patch per segment; each lands in the folder under a temporary name and
// is then moved to a free proposed name, so no existing file is ever replaced.
#include <cstdio>
#include <cstring>
#include <string>

#include "../archive/archivefile.h"
#include "../archive/jobfiles.h"
#include "../archive/versionname.h"
#include "../base/paths.h"
#include "../delta/patch.h"
#include "kwarc.h"
#include "versions.h"

namespace {
const int kMoveAttempts = 10;

// Makes the folder and any missing folders above it; KW_FAILED when a file is in the way.
ErrCode MakeFolders(const CKWString& folder) {
    uint32_t attributes = 0;
    if (PlatGetAttributes(folder, &attributes) == 0) return (attributes & PLAT_ATTR_DIRECTORY) ? 0 : KW_FAILED;
    CKWString parent = PathDirectory(folder);
    size_t length = parent.Length();
    while (length > 0 && IsPathSeparator(parent.Get()[length - 1])) --length;
    std::string above(parent.Get(), length);
    CKWString root;
    GetPathRoot(folder, &root);
    if (!above.empty() && above.size() < folder.Length() && above.size() >= root.Length()) {
        ErrCode err = MakeFolders(CKWString(above.c_str()));
        if (err) return err;
    }
    ErrCode err = PlatCreateDirectory(folder);
    // Made meanwhile by someone else: as good.
    if (err == ERR_ALREADY_EXISTS && PlatGetAttributes(folder, &attributes) == 0 &&
        (attributes & PLAT_ATTR_DIRECTORY))
        return 0;
    return err;
}

// Whether `path` names a file directly inside `folder`.
bool IsDirectlyInside(const char* path, const char* folder) {
    CKWString probe(folder);
    AppendPathComponent(&probe, "x");
    return strcmp(PathDirectory(path).Get(), PathDirectory(probe).Get()) == 0 && IsUsableFileName(PathFileName(path));
}

ErrCode CopyNewest(const char* archivePath, const ChainSegment& newest, const char* target) {
    KWFile source, output;
    FileStatus err = FileOpen(archivePath, PERM_READ, &source);
    if (err) return StatusToSystemError(err);
    err = FileOpen(target, PERM_READ_WRITE, &output);
    if (!err) {
        err = CopyRange(source, static_cast<int32_t>(newest.offset + SEGMENT_HEADER_SIZE), output, 0,
                        static_cast<int32_t>(newest.header.length - SEGMENT_HEADER_SIZE));
        FileStatus closed = FileClose(output);
        if (!err) err = closed;
    }
    FileClose(source);
    return StatusToSystemError(err);
}

// The segment's version, rebuilt from `newer` (the next newer version) into `target`.
ErrCode ApplySegment(const char* archivePath, const ChainSegment& segment, const char* newer, const char* target) {
    uint32_t position = segment.offset + SEGMENT_HEADER_SIZE;
    FileStatus err = ApplyPatch(newer, target, archivePath, &position);
    // A patch that reads on into the next segment is damaged, whatever it produced.
    if (!err && uint64_t(position) > uint64_t(segment.offset) + segment.header.length) err = STATUS_END_OF_FILE;
    return StatusToSystemError(err);
}

// Moves the rebuilt file to a free proposed name in the folder; a name taken
// between the proposal and the move is proposed again.
ErrCode PlaceVersion(const char* archivePath, size_t index, const char* folder, const char* rebuilt,
                     CKWString* placed) {
    ErrCode err = KW_FAILED;
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        CKWString proposed;
        int exists = 0;
        err = ProposeVersionPath(archivePath, static_cast<int16_t>(index), VERSION_CHECK_FREE, folder, &proposed,
                                 &exists);
        if (err) return err;
        if (exists || !IsDirectlyInside(proposed, folder)) return KW_FAILED;
        err = PlatMoveFile(rebuilt, proposed);
        if (err == ERR_ALREADY_EXISTS || err == ERR_FILE_EXISTS) continue;
        if (!err) *placed = proposed;
        return err;
    }
    return err;
}

std::string Cause(ErrCode err) { return err == KW_FAILED ? "no free file name" : PlatErrorText(err); }

int ReportLost(const char* archive, const KeptVersions& versions, size_t keptIndex, const std::string& cause) {
    fprintf(stderr, "kwarc: %s: version %s cannot be rebuilt: %s\n", archive, VersionLabel(versions, keptIndex).c_str(),
            cause.c_str());
    return KWARC_EXIT_FAILED;
}
}

namespace {
// The rebuilt versions' own files, named as job files are.
const char* const kExportFilePrefix = "kwx";
}

int CmdExport(int argc, char** argv) {
    if (argc != 2) return Usage();
    const char* archive = argv[0];
    CKWString folder = FullPath(argv[1]).c_str();
    KeptVersions versions;
    ReadKeptVersions(archive, &versions);
    // A chain that is not whole has no version to trust: nothing is written.
    if (!versions.whole) return FailText(archive, versions.problem);
    if (ErrCode err = MakeFolders(folder))
        return err == KW_FAILED ? FailText(folder, "is not a folder") : Fail(folder, err);
    // What an export that was killed left there.
    RemoveStaleJobFiles(folder, kExportFilePrefix);

    int failures = 0;
    std::string lost;  // why the versions from here on cannot be rebuilt
    CKWString newer;  // the next newer version's content
    bool newerIsTemporary = false;
    size_t keptIndex = versions.kept.size();
    for (size_t i = versions.chain.size(); i-- > 0;) {
        const ChainSegment& segment = versions.chain[i];
        bool kept = !(segment.header.flags & SEGMENT_DELETED);
        if (kept) --keptIndex;
        if (!lost.empty()) {
            if (kept) failures += ReportLost(archive, versions, keptIndex, lost);
            continue;
        }
        CKWString rebuilt;
        ErrCode err = MakeTempFile(folder, kExportFilePrefix, &rebuilt);
        if (!err) err = newer.IsEmpty() ? CopyNewest(archive, segment, rebuilt) : ApplySegment(archive, segment, newer, rebuilt);
        if (!err) err = SetFileTimesByPath(rebuilt, segment.header.creationTime, segment.header.lastWriteTime);
        if (newerIsTemporary) PlatDeleteFile(newer);
        newer = CKWString();
        newerIsTemporary = false;
        if (err) {
            if (!rebuilt.IsEmpty()) PlatDeleteFile(rebuilt);
            char where[64];
            snprintf(where, sizeof where, " (segment at offset %lu)", static_cast<unsigned long>(segment.offset));
            lost = Cause(err) + where;
            if (kept) failures += ReportLost(archive, versions, keptIndex, lost);
            continue;
        }
        CKWString placed;
        err = kept ? PlaceVersion(archive, keptIndex, folder, rebuilt, &placed) : 0;
        if (kept && !err) {
            printf("%lu %s\n", static_cast<unsigned long>(keptIndex), placed.Get());
            fflush(stdout);
            newer = placed;
        } else {
            if (err) {
                ++failures;
                fprintf(stderr, "kwarc: %s: version %s cannot be written: %s\n", archive,
                        VersionLabel(versions, keptIndex).c_str(), Cause(err).c_str());
            }
            // Still the base of the older versions.
            newer = rebuilt;
            newerIsTemporary = true;
        }
    }
    if (newerIsTemporary) PlatDeleteFile(newer);
    return failures ? KWARC_EXIT_FAILED : 0;
}
