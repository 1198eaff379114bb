#include "patch.h"

namespace {
void* AllocateBlock(uint32_t size) {
    ErrCode ignored;
    return BlockAlloc(size, &ignored);
}

struct PatchRun {
    KWFile patch;
    KWFile base;
    KWFile result;
    uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
};

// The buffer is fixed by the first copy or literal and kept for the whole call.
ErrCode EnsureBuffer(PatchRun& run, uint32_t length) {
    if (run.buffer) return 0;
    run.buffer = static_cast<uint8_t*>(ObtainPatchBuffer(length, AllocateBlock, &run.bufferSize));
    return run.buffer ? 0 : STATUS_OUT_OF_MEMORY;
}

// Moves `length` bytes from the current position of `source` to the result, chunk by chunk.
ErrCode MoveBytes(PatchRun& run, KWFile source, uint32_t length) {
    while (length) {
        uint32_t chunk = length < run.bufferSize ? length : run.bufferSize;
        ErrCode err = ReadBytes(source, run.buffer, chunk);
        if (!err) err = WriteBytes(run.result, run.buffer, chunk);
        if (err) return err;
        length -= chunk;
    }
    return 0;
}

ErrCode ApplyOperations(PatchRun& run) {
    for (;;) {
        uint16_t kind, lowPart;
        ErrCode err = ReadTag(run.patch, &kind, &lowPart);
        if (err) return err;
        uint32_t offset = 0, length = 0;
        switch (kind) {
        case PATCH_COPY:
            err = ReadBytes(run.patch, &offset, 4);
            if (!err) err = ReadBytes(run.patch, &length, 4);
            if (err) return err;
            // The file layer cannot position beyond 2 GiB: such a copy lies past the base's end.
            if (offset > static_cast<uint32_t>(INT32_MAX)) return STATUS_END_OF_FILE;
            err = FileSetPosition(run.base, FROM_START, static_cast<int32_t>(offset));
            if (!err) err = EnsureBuffer(run, length);
            if (!err) err = MoveBytes(run, run.base, length);
            if (err) return err;
            break;
        case PATCH_LITERAL:
            err = ReadBytes(run.patch, &length, 4);
            if (!err) err = EnsureBuffer(run, length);
            if (!err) err = MoveBytes(run, run.patch, length);
            if (err) return err;
            break;
        case PATCH_END:
            return 0;
        default:
            break;
        }
    }
}

void CloseInto(KWFile file, ErrCode* err) {
    ErrCode closeErr = FileClose(file);
    if (!*err) *err = closeErr;
}
}

void* ObtainPatchBuffer(uint32_t length, PatchAllocator allocate, uint32_t* size) {
    uint32_t wanted = length < PATCH_BUFFER_MIN ? PATCH_BUFFER_MIN : length > PATCH_BUFFER_MAX ? PATCH_BUFFER_MAX : length;
    for (; wanted >= PATCH_BUFFER_MIN; wanted /= 2) {
        if (void* block = allocate(wanted)) {
            *size = wanted;
            return block;
        }
    }
    return nullptr;
}

ErrCode ApplyPatch(const char* basePath, const char* resultPath, const char* patchPath, uint32_t* patchPosition) {
    PatchRun run;
    ErrCode err = FileOpen(patchPath, PERM_READ, &run.patch);
    if (err) return err;
    bool baseOpen = false, resultOpen = false;
    if (patchPosition) err = FileSetPosition(run.patch, FROM_START, static_cast<int32_t>(*patchPosition));
    if (!err) {
        err = FileOpen(basePath, PERM_READ, &run.base);
        baseOpen = !err;
    }
    if (!err) {
        err = FileCreate(resultPath);
        if (err == STATUS_DUPLICATE_NAME) err = 0;
    }
    if (!err) {
        err = FileOpen(resultPath, PERM_WRITE, &run.result);
        resultOpen = !err;
    }
    if (!err) err = ApplyOperations(run);

    if (run.buffer) BlockFree(run.buffer);
    if (patchPosition) {
        int32_t position;
        if (FileGetPosition(run.patch, &position) == 0) *patchPosition = static_cast<uint32_t>(position);
    }
    CloseInto(run.patch, &err);
    if (resultOpen) CloseInto(run.result, &err);
    if (baseOpen) CloseInto(run.base, &err);
    return err;
}
