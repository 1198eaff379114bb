// The delta engine's file layer: a dozen operations on open files, all
// answering a status (0, the negative codes below, or a platform error).
#pragma once
#include <cstdint>

#include "../base/errcode.h"

enum : ErrCode {
    STATUS_DISK_FULL = -34,
    STATUS_END_OF_FILE = -39,
    STATUS_DUPLICATE_NAME = -48,
    STATUS_OUT_OF_MEMORY = -108,
    STATUS_UNSUPPORTED = 50,
};

enum : int8_t { PERM_READ = 1, PERM_WRITE = 2, PERM_READ_WRITE = 3 };
enum : int16_t { FROM_START = 1 };

const uint32_t COPY_CHUNK_SIZE = 32768;

typedef PlatFile KWFile;

ErrCode SystemErrorToStatus(ErrCode platformError);
ErrCode StatusToSystemError(ErrCode status);

ErrCode FileOpen(const char* path, int8_t permission, KWFile* file);
ErrCode FileCreate(const char* path);
ErrCode FileClose(KWFile file);
ErrCode FileRead(KWFile file, uint32_t* count, void* buffer);
ErrCode FileWrite(KWFile file, uint32_t* count, const void* buffer);
ErrCode FileSetPosition(KWFile file, int16_t mode, int32_t offset);
ErrCode FileGetPosition(KWFile file, int32_t* position);
ErrCode FileGetSize(KWFile file, int32_t* size);
ErrCode FileSetSize(KWFile file, int32_t size);
void* BlockAlloc(uint32_t size, ErrCode* platformError);
void BlockFree(void* block);
void CurrentFileTime(FileTime* time);

ErrCode WriteTag(KWFile file, uint16_t kind, uint16_t lowPart);
ErrCode ReadTag(KWFile file, uint16_t* kind, uint16_t* lowPart);
ErrCode WriteBytes(KWFile file, const void* buffer, uint32_t count);
ErrCode ReadBytes(KWFile file, void* buffer, uint32_t count);

// One copy step of up to 32768 bytes at both files' positions: 1 when bytes
// were copied, 0 at the end of the source (error 0) or on failure.
int CopyChunk(KWFile source, KWFile target, ErrCode* error);
// Copies `length` bytes (0: to the end of the source) and ends the target after them.
// A negative offset leaves that file at its current position.
ErrCode CopyRange(KWFile source, int32_t sourceOffset, KWFile target, int32_t targetOffset, int32_t length);
