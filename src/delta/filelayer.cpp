/*
 * Opens, reads, writes, positions and sizes files through the platform calls, and answers each
 * result as a layer status, with a short read or write given a status too. Tags and byte runs are
 * built on FileRead and FileWrite, and CopyRange on the position, read, write and size functions.
 * CopyChunk calls the platform directly and hands back its error as it is. What the calls on one
 * file share is the file's position, which reading, writing and resizing move, so their order
 * matters.
 */
#include "filelayer.h"

#include <cstdlib>
#include <cstring>

// Zero passes through as STATUS_OK, so the result of a platform call can be wrapped directly
// without testing for success first.
FileStatus SystemErrorToStatus(ErrCode platformError) {
    return platformError == ERR_DISK_FULL ? STATUS_DISK_FULL : static_cast<FileStatus>(platformError);
}

ErrCode StatusToSystemError(ErrCode status) {
    switch (status) {
    case STATUS_DUPLICATE_NAME: return ERR_FILE_EXISTS;
    case STATUS_END_OF_FILE: return ERR_HANDLE_EOF;
    case STATUS_DISK_FULL: return ERR_DISK_FULL;
    default: return status;
    }
}

// Opens an existing file with exclusive sharing; creating one is left to FileCreate. *file is
// written on success and otherwise keeps its old value, so a handle preset to PLAT_NO_FILE still
// says that nothing was opened.
FileStatus FileOpen(const char* path, int8_t permission, KWFile* file) {
    int access;
    switch (permission) {
    case PERM_READ: access = PLAT_ACCESS_READ; break;
    case PERM_WRITE: access = PLAT_ACCESS_WRITE; break;
    case PERM_READ_WRITE: access = PLAT_ACCESS_READ_WRITE; break;
    default: return STATUS_UNSUPPORTED;
    }
    KWFile opened;
    ErrCode err = PlatOpenFile(path, access, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &opened);
    if (err) return SystemErrorToStatus(err);
    *file = opened;
    return STATUS_OK;
}

// Makes the file and closes it again, so the caller still has to call FileOpen. A file that
// already exists is reported as STATUS_DUPLICATE_NAME, which ApplyPatch accepts as success.
FileStatus FileCreate(const char* path) {
    KWFile created;
    ErrCode err = PlatOpenFile(path, PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_NEW, &created);
    // Tested before the conversion, which would pass this error on under its platform number.
    if (err == ERR_FILE_EXISTS) return STATUS_DUPLICATE_NAME;
    if (err) return SystemErrorToStatus(err);
    return SystemErrorToStatus(PlatCloseFile(created));
}

FileStatus FileClose(KWFile file) { return SystemErrorToStatus(PlatCloseFile(file)); }

// *count goes in as the bytes wanted and comes out as the bytes read. With 1024 asked and 300
// left, the answer is STATUS_END_OF_FILE and *count is 300, so a caller that wants the partial
// data must look at the count.
FileStatus FileRead(KWFile file, uint32_t* count, void* buffer) {
    uint32_t asked = *count;
    ErrCode err = PlatReadFile(file, buffer, asked, count);
    if (err) return SystemErrorToStatus(err);
    return *count < asked ? STATUS_END_OF_FILE : STATUS_OK;
}

FileStatus FileWrite(KWFile file, uint32_t* count, const void* buffer) {
    uint32_t asked = *count;
    ErrCode err = PlatWriteFile(file, buffer, asked, count);
    if (err) return SystemErrorToStatus(err);
    // The platform reported no error yet took fewer bytes than asked, which the layer counts as a
    // full disk.
    return *count < asked ? STATUS_DISK_FULL : STATUS_OK;
}

FileStatus FileSetPosition(KWFile file, int16_t mode, int32_t offset) {
    if (mode != FROM_START) return STATUS_UNSUPPORTED;
    return SystemErrorToStatus(PlatSeekFile(file, offset, PLAT_SEEK_SET, nullptr));
}

FileStatus FileGetPosition(KWFile file, int32_t* position) {
    int64_t pos;
    ErrCode err = PlatSeekFile(file, 0, PLAT_SEEK_CUR, &pos);
    if (err) return SystemErrorToStatus(err);
    *position = static_cast<int32_t>(pos);
    return STATUS_OK;
}

FileStatus FileGetSize(KWFile file, int32_t* size) {
    int64_t here, end;
    ErrCode err = PlatSeekFile(file, 0, PLAT_SEEK_CUR, &here);
    if (!err) err = PlatSeekFile(file, 0, PLAT_SEEK_END, &end);
    // Measuring moved the position to the end; it goes back so that the caller's next read or
    // write carries on where it was.
    if (!err) err = PlatSeekFile(file, here, PLAT_SEEK_SET, nullptr);
    if (err) return SystemErrorToStatus(err);
    *size = static_cast<int32_t>(end);
    return STATUS_OK;
}

// The file is cut or extended at its current position, so the seek has to come first. On success
// the position is left at the new end.
FileStatus FileSetSize(KWFile file, int32_t size) {
    ErrCode err = PlatSeekFile(file, size, PLAT_SEEK_SET, nullptr);
    if (!err) err = PlatSetEndOfFile(file);
    return SystemErrorToStatus(err);
}

void* BlockAlloc(uint32_t size, ErrCode* platformError) {
    // malloc(0) may return null, so one byte is asked for instead and null can be taken as out of
    // memory.
    void* block = malloc(size ? size : 1);
    if (!block) *platformError = ERR_NOT_ENOUGH_MEMORY;
    return block;
}

void BlockFree(void* block) { free(block); }

void CurrentFileTime(FileTime* time) { *time = PlatCurrentFileTime(); }

FileStatus WriteTag(KWFile file, uint16_t kind, uint16_t lowPart) {
    // Kind 0x0102 with lowPart 0x0304 makes 0x01020304, stored lowest byte first as 04 03 02 01
    // whatever the machine's byte order. ReadTag and the patch reader both expect the kind in the
    // last two bytes.
    uint32_t word = (static_cast<uint32_t>(kind) << 16) | lowPart;
    uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                        static_cast<uint8_t>(word >> 24)};
    return WriteBytes(file, bytes, 4);
}

FileStatus ReadTag(KWFile file, uint16_t* kind, uint16_t* lowPart) {
    uint8_t bytes[4];
    FileStatus err = ReadBytes(file, bytes, 4);
    if (err) return err;
    *lowPart = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    *kind = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
    return STATUS_OK;
}

FileStatus WriteBytes(KWFile file, const void* buffer, uint32_t count) { return FileWrite(file, &count, buffer); }

// The count is a local copy, so a caller that gets STATUS_END_OF_FILE does not learn how many
// bytes arrived.
FileStatus ReadBytes(KWFile file, void* buffer, uint32_t count) { return FileRead(file, &count, buffer); }

int CopyChunk(KWFile source, KWFile target, ErrCode* error) {
    // On the stack: a chunk is small and the program has no thread with a small stack.
    uint8_t buffer[COPY_CHUNK_SIZE];
    uint32_t got = 0;
    ErrCode err = PlatReadFile(source, buffer, COPY_CHUNK_SIZE, &got);
    if (err) {
        *error = err;
        return 0;
    }
    // A shorter last chunk still answers 1; the end shows on the next call, which reads nothing.
    if (got == 0) {
        *error = 0;
        return 0;
    }
    uint32_t put = 0;
    err = PlatWriteFile(target, buffer, got, &put);
    if (err) {
        *error = err;
        return 0;
    }
    *error = put < got ? KW_FAILED : 0;
    return put < got ? 0 : 1;
}

FileStatus CopyRange(KWFile source, int32_t sourceOffset, KWFile target, int32_t targetOffset, int32_t length) {
    ErrCode ignored;
    uint8_t* buffer = static_cast<uint8_t*>(BlockAlloc(COPY_CHUNK_SIZE, &ignored));
    if (!buffer) return STATUS_OUT_OF_MEMORY;
    FileStatus err = STATUS_OK;
    if (sourceOffset >= 0) err = FileSetPosition(source, FROM_START, sourceOffset);
    if (!err && targetOffset >= 0) err = FileSetPosition(target, FROM_START, targetOffset);
    int32_t remaining = length;
    while (!err) {
        // A length of 40000 goes in chunks of 32768 and 7232. When copying to the end, remaining
        // stays 0 and each read asks for a full buffer.
        uint32_t chunk = (remaining > 0 && remaining < static_cast<int32_t>(COPY_CHUNK_SIZE))
                             ? static_cast<uint32_t>(remaining) : COPY_CHUNK_SIZE;
        uint32_t got = chunk;
        err = FileRead(source, &got, buffer);
        // A short read still delivers its bytes; with a fixed length it then ends the copy.
        FileStatus shortRead = STATUS_OK;
        if (err == STATUS_END_OF_FILE) {
            // Reaching the end is success when the copy was to run that far, and the loop then
            // stops at the read that yields nothing. With a fixed length, bytes are still owed and
            // the status is kept.
            shortRead = length == 0 ? STATUS_OK : err;
            err = got == 0 ? shortRead : STATUS_OK;
            if (got == 0) break;
        }
        if (err) break;
        uint32_t put = got;
        err = FileWrite(target, &put, buffer);
        if (!err) err = shortRead;
        if (err) break;
        if (length > 0) {
            remaining -= static_cast<int32_t>(put);
            if (remaining <= 0) break;
        }
    }
    BlockFree(buffer);
    if (err) return err;
    // Cutting the target where the last write ended keeps older, longer content from showing
    // behind the copy. A failed copy has returned before this and is not cut.
    int32_t end;
    err = FileGetPosition(target, &end);
    if (!err) err = FileSetSize(target, end);
    return err;
}
