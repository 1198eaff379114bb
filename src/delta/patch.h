// The patch format: a stream of copy and literal operations ending in one end
// operation, each starting with a tag word whose high 16 bits are its kind.
#pragma once
#include <cstdint>

#include "filelayer.h"

enum : uint16_t { PATCH_COPY = 0x6311, PATCH_LITERAL = 0x6322, PATCH_END = 0x6E0D };

// Rebuilds `resultPath` (created when missing) from `basePath` by the patch at
// `*patchPosition` in `patchPath` (offset 0 when patchPosition is null); on
// return *patchPosition is the patch file's position after the last byte read.
// Answers a file-layer status, not converted. A patch whose result would be
// longer than PATCH_RESULT_LIMIT bytes is refused with STATUS_END_OF_FILE
// before anything is written.
#if !defined(KW_PATCH_RESULT_LIMIT)
#define KW_PATCH_RESULT_LIMIT 2147483647
#endif
// No version the store writes is longer: the file layer's positions are
// signed 32-bit. (The fuzz build sets a lower one its inputs can reach.)
const uint64_t PATCH_RESULT_LIMIT = KW_PATCH_RESULT_LIMIT;
FileStatus ApplyPatch(const char* basePath, const char* resultPath, const char* patchPath, uint32_t* patchPosition);

// The working memory of one ApplyPatch call, read-ahead and gathered writes:
// PATCH_BUFFER_MAX bytes, halved while the allocation fails. Answers null
// when not even PATCH_BUFFER_MIN bytes can be had; *size is set on success.
typedef void* (*PatchAllocator)(uint32_t size);
const uint32_t PATCH_BUFFER_MIN = 3 * 512;
const uint32_t PATCH_BUFFER_MAX = 3 * 256 * 1024;
void* ObtainPatchBuffer(PatchAllocator allocate, uint32_t* size);
