// Rebuilds a stored version into an ordinary file: the newest content is
// copied out and the reverse deltas are applied backwards, newest first.
#pragma once
#include <cstdint>

#include "../base/errcode.h"
#include "../delta/filelayer.h"

// `targetPath` must not exist. On success it holds version `versionIndex`
// with the version's times; on failure nothing is left there. The status is
// converted to platform codes. The program walks its archives opened for
// reading and writing; a reader of archives on read-only media passes PERM_READ.
ErrCode ExtractArchiveVersion(const char* archivePath, int16_t versionIndex, const char* targetPath,
                              int8_t archiveAccess = PERM_READ_WRITE);
