#include "extract.h"

#include <string>
#include <vector>

#include "../base/paths.h"
#include "../base/replacefile.h"
#include "../delta/patch.h"
#include "archivefile.h"
#include "jobfiles.h"

namespace {
const size_t kMaxTempDirectory = 256;

bool FitsFileLayer(uint64_t offset) { return offset <= static_cast<uint64_t>(INT32_MAX); }

// What one pass over the chain tells a rebuild: the newest segment, and the
// offsets of every segment from the wanted version up to it, oldest first.
struct RebuildChain {
    int32_t remaining;  // kept versions to pass before the wanted one
    bool found;
    std::vector<uint32_t> offsets;
    SegmentHeader newest;
    uint32_t newestOffset;
};

bool CollectUpToNewest(const SegmentHeader& header, uint32_t offset, void* context) {
    RebuildChain& chain = *static_cast<RebuildChain*>(context);
    if (!chain.found && !(header.flags & SEGMENT_DELETED)) {
        if (chain.remaining == 0) chain.found = true;
        else --chain.remaining;
    }
    if (chain.found) chain.offsets.push_back(offset);
    if (!(header.flags & SEGMENT_NEWEST)) return false;
    chain.newest = header;
    chain.newestOffset = offset;
    return true;
}

ErrCode CopyNewestVersion(const char* archivePath, uint32_t offset, const SegmentHeader& newest, const char* targetPath) {
    if (!FitsFileLayer(uint64_t(offset) + SEGMENT_HEADER_SIZE)) return STATUS_END_OF_FILE;
    KWFile archive;
    ErrCode err = FileOpen(archivePath, PERM_READ, &archive);
    if (err) return err;
    err = FileCreate(targetPath);
    if (err) {
        FileClose(archive);
        return err;
    }
    KWFile target;
    err = FileOpen(targetPath, PERM_READ_WRITE, &target);
    if (!err) {
        err = CopyRange(archive, static_cast<int32_t>(offset + SEGMENT_HEADER_SIZE), target, 0, 0);
        ErrCode closed = FileClose(target);
        if (!err) err = closed;
    }
    FileClose(archive);
    if (!err) err = SetFileTimesByPath(targetPath, newest.creationTime, newest.lastWriteTime);
    if (err) PlatDeleteFile(targetPath);
    return err;
}

ErrCode ReadSegmentHeader(const char* archivePath, int8_t access, uint32_t offset, SegmentHeader* header) {
    KWFile archive;
    ErrCode err = FileOpen(archivePath, access, &archive);
    if (err) return err;
    err = FileSetPosition(archive, FROM_START, static_cast<int32_t>(offset));
    if (!err) err = ReadBytes(archive, header, SEGMENT_HEADER_SIZE);
    ErrCode closed = FileClose(archive);
    return err ? err : closed;
}

// The target holds the next newer version; afterwards it holds this one.
ErrCode ApplySegmentPatch(const char* archivePath, int8_t access, uint32_t offset, const char* targetPath) {
    SegmentHeader header;
    ErrCode err = ReadSegmentHeader(archivePath, access, offset, &header);
    if (err) return err;
    std::string directory;
    err = PlatGetTempDirectory(&directory);
    if (err) return err;
    if (directory.size() > kMaxTempDirectory) return KW_FAILED;
    // The empty file the service makes is kept as the result: a name that is
    // deleted and then reused could meanwhile be taken by another file.
    std::string result;
    err = PlatGetTempFileName(directory.c_str(), PathBaseName(targetPath), &result);
    if (err) return err;
    uint32_t position = offset + SEGMENT_HEADER_SIZE;
    err = ApplyPatch(targetPath, result.c_str(), archivePath, &position);
    // A patch that reads on into the next segment is damaged, whatever it produced.
    if (!err && uint64_t(position) > uint64_t(offset) + header.length) err = STATUS_END_OF_FILE;
    if (!err) err = ReplaceFile(targetPath, result.c_str());
    if (err) {
        PlatDeleteFile(result.c_str());
        return err;
    }
    return SetFileTimesByPath(targetPath, header.creationTime, header.lastWriteTime);
}
}

ErrCode ExtractArchiveVersion(const char* archivePath, int16_t versionIndex, const char* targetPath,
                              int8_t archiveAccess) {
    if (versionIndex < 0) return StatusToSystemError(STATUS_END_OF_FILE);
    // One walk gives every segment the rebuild passes through.
    RebuildChain chain = {versionIndex, false, {}, {}, 0};
    int32_t size = 0;
    ErrCode err = VisitSegments(archivePath, archiveAccess, CollectUpToNewest, &chain, &size);
    // The newest segment must end where the file ends: an archive cut short
    // or carrying bytes after it is damaged.
    if (!err && (size < 0 || uint64_t(chain.newestOffset) + chain.newest.length != uint64_t(size)))
        err = STATUS_END_OF_FILE;
    if (!err) err = CopyNewestVersion(archivePath, chain.newestOffset, chain.newest, targetPath);
    if (err) return StatusToSystemError(err);
    // No kept version of that index before the newest one: nothing is stored after it.
    if (!chain.found) err = STATUS_END_OF_FILE;
    // Back from the newest-but-one to the wanted version, each patch on the result of the one before.
    for (size_t i = chain.offsets.size(); !err && i-- > 1;)
        err = ApplySegmentPatch(archivePath, archiveAccess, chain.offsets[i - 1], targetPath);
    if (err) PlatDeleteFile(targetPath);
    return StatusToSystemError(err);
}
