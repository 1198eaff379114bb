// The delta engine's file layer: a dozen operations on open files, all
// answering a FileStatus.
#pragma once
#include <cstdint>

#include "../base/errcode.h"

// What the file layer answers: 0, the codes below, or a platform error that
// has none of them (SystemErrorToStatus makes one). Its own type, so that a
// platform error cannot leave the layer unconverted; it still reads as an
// ErrCode, and StatusToSystemError turns it into a platform error.
enum FileStatus : ErrCode {
    STATUS_OK = 0,
    STATUS_FAILED = KW_FAILED,  // found by the layer's users: a broken chain, a bad patch
    STATUS_DISK_FULL = -34,
    STATUS_END_OF_FILE = -39,
    STATUS_DUPLICATE_NAME = -48,
    STATUS_OUT_OF_MEMORY = ERR_LAYER_OUT_OF_MEMORY,
    STATUS_UNSUPPORTED = ERR_NOT_SUPPORTED,
};

enum : int8_t { PERM_READ = 1, PERM_WRITE = 2, PERM_READ_WRITE = 3 };
enum : int16_t { FROM_START = 1 };

const uint32_t COPY_CHUNK_SIZE = 32768;

typedef PlatFile KWFile;

// The two conversions between the layer and the platform, the only ones.
// Into the layer only a full disk has a status of its own (FileCreate tells
// an existing file itself); out of it each status becomes its platform error,
// and every other value (0, KW_FAILED, a platform error) stays as it is.
FileStatus SystemErrorToStatus(ErrCode platformError);
ErrCode StatusToSystemError(ErrCode status);

FileStatus FileOpen(const char* path, int8_t permission, KWFile* file);
FileStatus FileCreate(const char* path);
FileStatus FileClose(KWFile file);
FileStatus FileRead(KWFile file, uint32_t* count, void* buffer);
FileStatus FileWrite(KWFile file, uint32_t* count, const void* buffer);
FileStatus FileSetPosition(KWFile file, int16_t mode, int32_t offset);
FileStatus FileGetPosition(KWFile file, int32_t* position);
FileStatus FileGetSize(KWFile file, int32_t* size);
FileStatus FileSetSize(KWFile file, int32_t size);
// On failure *platformError is a platform error.
void* BlockAlloc(uint32_t size, ErrCode* platformError);
void BlockFree(void* block);
void CurrentFileTime(FileTime* time);

FileStatus WriteTag(KWFile file, uint16_t kind, uint16_t lowPart);
FileStatus ReadTag(KWFile file, uint16_t* kind, uint16_t* lowPart);
FileStatus WriteBytes(KWFile file, const void* buffer, uint32_t count);
FileStatus ReadBytes(KWFile file, void* buffer, uint32_t count);

// One copy step of up to COPY_CHUNK_SIZE bytes at both files' positions: 1 when bytes
// were copied, 0 at the end of the source (error 0) or on failure. *error is
// a platform error, unconverted, or KW_FAILED for a short write.
int CopyChunk(KWFile source, KWFile target, ErrCode* error);
// Copies `length` bytes (0: to the end of the source) and ends the target after them.
// A negative offset leaves that file at its current position.
FileStatus CopyRange(KWFile source, int32_t sourceOffset, KWFile target, int32_t targetOffset, int32_t length);
