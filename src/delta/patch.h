// The patch format: a stream of copy and literal operations ending in one end
// operation, each starting with a tag word whose high 16 bits are its kind.
#pragma once
#include <cstdint>

#include "filelayer.h"

enum : uint16_t { PATCH_COPY = 0x6311, PATCH_LITERAL = 0x6322, PATCH_END = 0x6E0D };

// Rebuilds `resultPath` (created when missing) from `basePath` by the patch at
// `*patchPosition` in `patchPath` (offset 0 when patchPosition is null); on
// return *patchPosition is the patch file's position after the last byte read.
// Answers a file-layer status, not converted.
ErrCode ApplyPatch(const char* basePath, const char* resultPath, const char* patchPath, uint32_t* patchPosition);
