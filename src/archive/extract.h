// Rebuilds a stored version into an ordinary file: the newest content is
// copied out and the reverse deltas are applied backwards, newest first.
#pragma once
#include <cstdint>

#include "../base/errcode.h"

// `targetPath` must not exist. On success it holds version `versionIndex`
// with the version's times; on failure nothing is left there. The status is
// converted to platform codes.
ErrCode ExtractArchiveVersion(const char* archivePath, int16_t versionIndex, const char* targetPath);
