#include "extract.h"

#include <string>

#include "../base/paths.h"
#include "../base/replacefile.h"
#include "../delta/patch.h"
#include "archivefile.h"
#include "jobfiles.h"

namespace {
const size_t kMaxTempDirectory = 256;

bool FitsFileLayer(uint64_t offset) { return offset <= static_cast<uint64_t>(INT32_MAX); }

ErrCode CopyNewestVersion(const char* archivePath, const char* targetPath) {
    SegmentHeader newest;
    uint32_t offset;
    ErrCode err = FindWholeNewestSegment(archivePath, &newest, &offset);
    if (err) return err;
    if (!FitsFileLayer(uint64_t(offset) + SEGMENT_HEADER_SIZE)) return STATUS_END_OF_FILE;
    KWFile archive;
    err = FileOpen(archivePath, PERM_READ, &archive);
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

// The target holds the next newer version; afterwards it holds this one.
ErrCode ApplySegmentPatch(const char* archivePath, uint32_t offset, const SegmentHeader& header,
                          const char* targetPath) {
    std::string directory;
    ErrCode err = PlatGetTempDirectory(&directory);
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

ErrCode ExtractArchiveVersion(const char* archivePath, int16_t versionIndex, const char* targetPath) {
    if (versionIndex < 0) return StatusToSystemError(STATUS_END_OF_FILE);
    ErrCode err = CopyNewestVersion(archivePath, targetPath);
    if (err) return StatusToSystemError(err);
    SegmentHeader header;
    uint32_t current = 0, wanted = 0;
    err = FindNewestSegment(archivePath, &header, &current);
    if (!err) err = FindVersionSegment(archivePath, versionIndex, &header, &wanted);
    // Nothing is stored after the newest version.
    if (!err && wanted > current) err = STATUS_END_OF_FILE;
    while (!err && wanted < current) {
        uint32_t previous = 0;
        err = FindPreviousSegment(archivePath, current, &header, &previous);
        // Each turn must step back, and never past the wanted version.
        if (!err && (previous >= current || previous < wanted)) err = STATUS_END_OF_FILE;
        if (err) break;
        current = previous;
        err = ApplySegmentPatch(archivePath, current, header, targetPath);
    }
    if (err) PlatDeleteFile(targetPath);
    return StatusToSystemError(err);
}
