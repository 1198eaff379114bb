#include "extract.h"

#include <string>
#include <vector>

#include "../base/paths.h"
#include "../delta/patch.h"
#include "archivefile.h"
#include "jobfiles.h"

namespace {
const size_t kMaxTempDirectory = 256;
// Large enough that copying the newest version out costs few calls.
const uint32_t kCopyBufferSize = 256 * 1024;

bool FitsFileLayer(uint64_t offset) { return offset <= static_cast<uint64_t>(INT32_MAX); }

// What one pass over the chain tells a rebuild: the newest segment, the
// wanted one, and the offsets of every segment from the wanted version up to
// the newest, oldest first.
struct RebuildChain {
    int32_t remaining;  // kept versions to pass before the wanted one
    bool found;
    std::vector<uint32_t> offsets;
    SegmentHeader wanted;
    SegmentHeader newest;
    uint32_t newestOffset;
};

bool CollectUpToNewest(const SegmentHeader& header, uint32_t offset, void* context) {
    RebuildChain& chain = *static_cast<RebuildChain*>(context);
    if (!chain.found && !(header.flags & SEGMENT_DELETED)) {
        if (chain.remaining == 0) {
            chain.found = true;
            chain.wanted = header;
        } else {
            --chain.remaining;
        }
    }
    if (chain.found) chain.offsets.push_back(offset);
    if (!(header.flags & SEGMENT_NEWEST)) return false;
    chain.newest = header;
    chain.newestOffset = offset;
    return true;
}

// Copies the archive from `from` to its end into the file at `targetPath`,
// which is empty: made here when `create` is set (failing if it exists, and
// deleted again when the copy fails).
FileStatus CopyOut(const char* archivePath, uint32_t from, const char* targetPath, bool create) {
    if (!FitsFileLayer(from)) return STATUS_END_OF_FILE;
    ErrCode ignored;
    uint8_t* buffer = static_cast<uint8_t*>(BlockAlloc(kCopyBufferSize, &ignored));
    if (!buffer) return STATUS_OUT_OF_MEMORY;
    KWFile archive, target;
    FileStatus err = FileOpen(archivePath, PERM_READ, &archive);
    if (!err) {
        err = create ? FileCreate(targetPath) : STATUS_OK;
        bool created = create && !err;
        if (!err) err = FileOpen(targetPath, PERM_WRITE, &target);
        if (!err) {
            err = FileSetPosition(archive, FROM_START, static_cast<int32_t>(from));
            while (!err) {
                uint32_t count = kCopyBufferSize;
                err = FileRead(archive, &count, buffer);
                if (err == STATUS_END_OF_FILE) err = STATUS_OK;
                else if (err) break;
                if (count == 0) break;
                err = WriteBytes(target, buffer, count);
            }
            FileStatus closed = FileClose(target);
            if (!err) err = closed;
        }
        if (err && created) PlatDeleteFile(targetPath);
        FileClose(archive);
    }
    BlockFree(buffer);
    return err;
}

FileStatus CopyNewestVersion(const char* archivePath, uint32_t offset, const SegmentHeader& newest,
                             const char* targetPath) {
    FileStatus err = CopyOut(archivePath, offset + SEGMENT_HEADER_SIZE, targetPath, true);
    if (err) return err;
    err = SystemErrorToStatus(SetFileTimesByPath(targetPath, newest.creationTime, newest.lastWriteTime));
    if (err) PlatDeleteFile(targetPath);
    return err;
}

// A new, empty file in the temporary folder, named after the target.
ErrCode NewTempFile(const char* targetPath, std::string* path) {
    std::string directory;
    ErrCode err = PlatGetTempDirectory(&directory);
    if (err) return err;
    if (directory.size() > kMaxTempDirectory) return KW_FAILED;
    return PlatGetTempFileName(directory.c_str(), PathBaseName(targetPath), path);
}

// Each intermediate version is a fresh temporary file, and the one before it
// is deleted: nothing is truncated or renamed over, so no version waits for
// the disk. Only the complete wanted version takes the target's name, which
// the target (made empty first) has kept free meanwhile.
FileStatus RebuildOlder(const char* archivePath, const RebuildChain& chain, const char* targetPath) {
    std::string newer, older;
    FileStatus err = SystemErrorToStatus(NewTempFile(targetPath, &newer));
    if (err) return err;
    err = CopyOut(archivePath, chain.newestOffset + SEGMENT_HEADER_SIZE, newer.c_str(), false);
    for (size_t i = chain.offsets.size() - 1; !err && i-- > 0;) {
        err = SystemErrorToStatus(NewTempFile(targetPath, &older));
        if (err) break;
        // The empty file the service made is kept as the result: a name that is
        // deleted and then reused could meanwhile be taken by another file.
        uint32_t position = chain.offsets[i] + SEGMENT_HEADER_SIZE;
        err = ApplyPatch(newer.c_str(), older.c_str(), archivePath, &position);
        // A patch that reads on into the next segment is damaged, whatever it produced.
        if (!err && position > chain.offsets[i + 1]) err = STATUS_END_OF_FILE;
        PlatDeleteFile(newer.c_str());
        newer.swap(older);
    }
    if (!err) err = SystemErrorToStatus(PlatDeleteFile(targetPath));
    if (!err) err = SystemErrorToStatus(PlatMoveFile(newer.c_str(), targetPath));
    if (err) {
        PlatDeleteFile(newer.c_str());
        return err;
    }
    return SystemErrorToStatus(SetFileTimesByPath(targetPath, chain.wanted.creationTime, chain.wanted.lastWriteTime));
}
}

ErrCode ExtractArchiveVersion(const char* archivePath, int16_t versionIndex, const char* targetPath,
                              int8_t archiveAccess) {
    if (versionIndex < 0) return StatusToSystemError(STATUS_END_OF_FILE);
    // One walk gives every segment the rebuild passes through.
    RebuildChain chain = {versionIndex, false, {}, {}, {}, 0};
    int32_t size = 0;
    FileStatus err = VisitSegments(archivePath, archiveAccess, CollectUpToNewest, &chain, &size);
    if (err) return StatusToSystemError(err);
    if (chain.offsets.size() > 1) {
        // The target is made at once, so that a name taken is answered before any work.
        err = FileCreate(targetPath);
        if (err) return StatusToSystemError(err);
        err = RebuildOlder(archivePath, chain, targetPath);
    } else {
        err = CopyNewestVersion(archivePath, chain.newestOffset, chain.newest, targetPath);
        if (err) return StatusToSystemError(err);
        // No kept version of that index before the newest one: nothing is stored after it.
        if (!chain.found) err = STATUS_END_OF_FILE;
    }
    if (err) PlatDeleteFile(targetPath);
    return StatusToSystemError(err);
}
