#include "patch.h"

#include <cstring>

namespace {

void* AllocateBlock(uint32_t size) {
    ErrCode ignored;
    return BlockAlloc(size, &ignored);
}

// Reads a file forwards through a buffer. `position` is where the next byte
// comes from, which is what callers see as the file's position.
struct ForwardReader {
    KWFile file = PLAT_NO_FILE;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t next = 0, filled = 0;
    uint32_t position = 0;
    uint32_t bufferAt = 0;  // file position of the buffer's first byte

    void Start(uint32_t at) {
        next = filled = 0;
        position = bufferAt = at;
    }

    // Back to `at`, where reading began; a patch that fitted in the buffer is not read again.
    FileStatus Rewind(uint32_t at) {
        if (bufferAt == at && filled > 0) {
            next = 0;
            position = at;
            return STATUS_OK;
        }
        Start(at);
        return FileSetPosition(file, FROM_START, static_cast<int32_t>(at));
    }

    // At least one byte in the buffer, or the reason why not.
    FileStatus Fill() {
        if (next < filled) return STATUS_OK;
        bufferAt += filled;
        next = filled = 0;
        uint32_t count = capacity;
        FileStatus err = FileRead(file, &count, buffer);
        filled = count;
        if (err == STATUS_END_OF_FILE && count > 0) err = STATUS_OK;
        return err;
    }

    // As ReadBytes: a short file ends with STATUS_END_OF_FILE, all of it consumed.
    FileStatus Read(void* out, uint32_t count) {
        uint8_t* to = static_cast<uint8_t*>(out);
        while (count) {
            if (FileStatus err = Fill()) return err;
            uint32_t n = filled - next < count ? filled - next : count;
            memcpy(to, buffer + next, n);
            to += n;
            next += n;
            position += n;
            count -= n;
        }
        return STATUS_OK;
    }

    FileStatus Skip(uint32_t count) {
        while (count) {
            if (FileStatus err = Fill()) return err;
            uint32_t n = filled - next < count ? filled - next : count;
            next += n;
            position += n;
            count -= n;
        }
        return STATUS_OK;
    }
};

// Gathers the result into large writes. `mark` is where the current
// operation's output begins, so that a failed operation adds nothing that
// is still held here.
struct GatheringWriter {
    KWFile file = PLAT_NO_FILE;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0, mark = 0;

    FileStatus Flush() {
        uint32_t count = used;
        used = mark = 0;
        return count ? WriteBytes(file, buffer, count) : STATUS_OK;
    }
    // Room for at least one byte; answers how much.
    FileStatus Room(uint32_t* room) {
        if (used == capacity)
            if (FileStatus err = Flush()) return err;
        *room = capacity - used;
        return STATUS_OK;
    }
};

struct PatchRun {
    ForwardReader patch;
    ForwardReader base;
    uint32_t baseStart = 0;  // base offset of the base reader's buffer
    GatheringWriter result;
    uint64_t produced = 0;
};

struct Operation {
    uint16_t kind;
    uint32_t offset, length;
};

// The next copy, literal or end; kinds that are none of them are passed over.
// A literal's data stays to be read.
FileStatus ReadOperation(ForwardReader& patch, Operation* op) {
    for (;;) {
        uint8_t tag[4];
        if (FileStatus err = patch.Read(tag, 4)) return err;
        op->kind = static_cast<uint16_t>(tag[2] | (tag[3] << 8));
        op->offset = op->length = 0;
        switch (op->kind) {
        case PATCH_COPY:
            if (FileStatus err = patch.Read(&op->offset, 4)) return err;
            return patch.Read(&op->length, 4);
        case PATCH_LITERAL:
            return patch.Read(&op->length, 4);
        case PATCH_END:
            return STATUS_OK;
        default:
            break;
        }
    }
}

// A patch that describes a longer result than any version can be is damaged;
// it is refused before anything is written. A patch that breaks off is left
// for the applying pass to answer, exactly where it breaks.
FileStatus CheckResultSize(ForwardReader& patch) {
    uint64_t total = 0;
    Operation op;
    while (ReadOperation(patch, &op) == 0 && op.kind != PATCH_END) {
        total += op.length;
        if (total > PATCH_RESULT_LIMIT) return STATUS_END_OF_FILE;
        if (op.kind == PATCH_LITERAL && patch.Skip(op.length)) break;
    }
    return STATUS_OK;
}

FileStatus MoveLiteral(PatchRun& run, uint32_t length) {
    ForwardReader& patch = run.patch;
    GatheringWriter& result = run.result;
    while (length) {
        uint32_t room;
        if (FileStatus err = result.Room(&room)) return err;
        uint32_t n = length < room ? length : room;
        if (FileStatus err = patch.Read(result.buffer + result.used, n)) return err;
        result.used += n;
        length -= n;
    }
    return STATUS_OK;
}

FileStatus CopyFromBase(PatchRun& run, uint32_t offset, uint32_t length) {
    // The file layer cannot position beyond 2 GiB: such a copy lies past the base's end.
    if (offset > static_cast<uint32_t>(INT32_MAX)) return STATUS_END_OF_FILE;
    ForwardReader& base = run.base;
    GatheringWriter& result = run.result;
    uint64_t at = offset;
    while (length) {
        // Copies mostly follow one another through the base: the buffer often holds this one already.
        if (at < run.baseStart || at >= uint64_t(run.baseStart) + base.filled) {
            if (at > static_cast<uint64_t>(INT32_MAX)) return STATUS_END_OF_FILE;
            if (FileStatus err = FileSetPosition(base.file, FROM_START, static_cast<int32_t>(at))) return err;
            run.baseStart = static_cast<uint32_t>(at);
            base.next = base.filled = 0;
            if (FileStatus err = base.Fill()) {
                base.filled = 0;
                return err;
            }
        }
        uint32_t room;
        if (FileStatus err = result.Room(&room)) return err;
        uint32_t held = run.baseStart + base.filled - static_cast<uint32_t>(at);
        uint32_t n = length < room ? length : room;
        if (held < n) n = held;
        memcpy(result.buffer + result.used, base.buffer + (at - run.baseStart), n);
        result.used += n;
        at += n;
        length -= n;
    }
    return STATUS_OK;
}

FileStatus ApplyOperations(PatchRun& run) {
    for (;;) {
        run.result.mark = run.result.used;
        Operation op;
        if (FileStatus err = ReadOperation(run.patch, &op)) return err;
        if (op.kind == PATCH_END) return STATUS_OK;
        run.produced += op.length;
        if (run.produced > PATCH_RESULT_LIMIT) return STATUS_END_OF_FILE;
        FileStatus err = op.kind == PATCH_COPY ? CopyFromBase(run, op.offset, op.length) : MoveLiteral(run, op.length);
        if (err) return err;
    }
}

// Whatever the outcome, the output of the operations that completed reaches the result.
FileStatus FinishResult(GatheringWriter& result, FileStatus err) {
    if (err && result.mark <= result.used) result.used = result.mark;
    FileStatus flushed = result.Flush();
    return err ? err : flushed;
}

void CloseInto(KWFile file, FileStatus* err) {
    FileStatus closeErr = FileClose(file);
    if (!*err) *err = closeErr;
}
}

void* ObtainPatchBuffer(PatchAllocator allocate, uint32_t* size) {
    for (uint32_t wanted = PATCH_BUFFER_MAX; wanted >= PATCH_BUFFER_MIN; wanted /= 2) {
        if (void* block = allocate(wanted)) {
            *size = wanted;
            return block;
        }
    }
    return nullptr;
}

FileStatus ApplyPatch(const char* basePath, const char* resultPath, const char* patchPath, uint32_t* patchPosition) {
    PatchRun run;
    FileStatus err = FileOpen(patchPath, PERM_READ, &run.patch.file);
    if (err) return err;
    bool baseOpen = false, resultOpen = false;
    uint32_t start = patchPosition ? *patchPosition : 0;
    if (patchPosition) err = FileSetPosition(run.patch.file, FROM_START, static_cast<int32_t>(start));
    if (err) {
        int32_t position;
        if (FileGetPosition(run.patch.file, &position) == 0) *patchPosition = static_cast<uint32_t>(position);
        FileClose(run.patch.file);
        return err;
    }
    run.patch.Start(start);
    err = FileOpen(basePath, PERM_READ, &run.base.file);
    baseOpen = !err;
    // One block, in three parts: read-ahead in the patch and in the base, and the gathered result.
    uint32_t size = 0;
    uint8_t* block = nullptr;
    if (!err) {
        block = static_cast<uint8_t*>(ObtainPatchBuffer(AllocateBlock, &size));
        if (!block) err = STATUS_OUT_OF_MEMORY;
    }
    if (block) {
        uint32_t part = size / 3;
        run.patch.buffer = block;
        run.base.buffer = block + part;
        run.result.buffer = block + 2 * part;
        run.patch.capacity = run.base.capacity = run.result.capacity = part;
    }

    if (!err) err = CheckResultSize(run.patch);
    if (!err) err = run.patch.Rewind(start);
    if (!err) {
        err = FileCreate(resultPath);
        if (err == STATUS_DUPLICATE_NAME) err = STATUS_OK;
    }
    if (!err) {
        err = FileOpen(resultPath, PERM_WRITE, &run.result.file);
        resultOpen = !err;
    }
    if (resultOpen) err = FinishResult(run.result, ApplyOperations(run));

    if (block) BlockFree(block);
    if (patchPosition) *patchPosition = run.patch.position;
    CloseInto(run.patch.file, &err);
    if (resultOpen) CloseInto(run.result.file, &err);
    if (baseOpen) CloseInto(run.base.file, &err);
    return err;
}
