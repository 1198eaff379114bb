/*
 * Rebuilds in memory what a patch describes, as the answer the real applier is compared with. Two
 * passes start at the same position: the first only adds up the promised lengths, the second
 * carries out the operations and appends to the result. Each pass has its own Reader, so scanning
 * does not move the second one. On a failure in the second pass, the result keeps the chunks
 * appended before it.
 */
#include "patchmodel.h"

#include <cstring>

#include "delta/patch.h"

namespace {
// Holds a reference, so the string must outlive the reader. A failed Take leaves `position` where
// it was.
struct Reader {
    const std::string& bytes;
    uint64_t position;

    bool Take(size_t count, std::string* out) {
        // The position is tested first, since the unsigned subtraction would wrap for a position
        // past the end. A copy's offset may well be there.
        if (position > bytes.size() || bytes.size() - position < count) return false;
        if (out) out->assign(bytes, static_cast<size_t>(position), count);
        position += count;
        return true;
    }
    bool Word(uint32_t* value) {
        std::string w;
        if (!Take(4, &w)) return false;
        *value = static_cast<uint32_t>(static_cast<uint8_t>(w[0]) | static_cast<uint8_t>(w[1]) << 8 |
                                       static_cast<uint8_t>(w[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(w[3])) << 24);
        return true;
    }
};
}

ModelPatchResult ModelApplyPatch(const std::string& base, const std::string& patchFile, uint64_t position,
                                 size_t limit) {
    ModelPatchResult out;
    Reader patch{patchFile, position};
    uint32_t bufferSize = 0;
    // Moves `length` bytes chunk by chunk; a chunk that cannot be read whole is not written.
    auto move = [&](Reader& source, uint32_t length) -> bool {
        while (length) {
            uint32_t chunk = length < bufferSize ? length : bufferSize;
            // Tested before the read, so a chunk that is both over the limit and unreadable counts
            // as too large; `status` is not touched in that case.
            if (out.result.size() + chunk > limit) {
                out.tooLarge = true;
                return false;
            }
            std::string bytes;
            // Were the buffer 4 bytes, a copy of 10 from a source with 9 left would append 4 and
            // 4, then fail on the last 2, keeping 8.
            if (!source.Take(chunk, &bytes)) {
                out.status = STATUS_END_OF_FILE;
                return false;
            }
            out.result += bytes;
            length -= chunk;
        }
        return true;
    };
    auto sizeBuffer = [&](uint32_t length) {
        // Only the first operation sets the size, clamped to the two bounds. Later operations move
        // in chunks of that size whatever their own length, so it also decides how much a broken
        // one keeps.
        if (!bufferSize) bufferSize = length < PATCH_BUFFER_MIN ? PATCH_BUFFER_MIN : length > PATCH_BUFFER_MAX ? PATCH_BUFFER_MAX : length;
    };
    // A patch that describes a longer result than the limit is refused before
    // anything is written; one that breaks off is answered where it breaks.
    {
        Reader scan{patchFile, position};
        // 64 bits wide, so that adding 32-bit lengths does not wrap below the limit.
        uint64_t total = 0;
        for (;;) {
            uint32_t tag = 0, offset = 0, length = 0;
            if (!scan.Word(&tag)) break;
            // The kind is the upper half of the tag: bytes 01 00 02 00 read as 0x00020001, kind 2.
            // The lower half is ignored.
            uint16_t kind = static_cast<uint16_t>(tag >> 16);
            if (kind == PATCH_END) break;
            if (kind == PATCH_COPY) {
                if (!scan.Word(&offset) || !scan.Word(&length)) break;
            } else if (kind == PATCH_LITERAL) {
                if (!scan.Word(&length)) break;
            } else {
                // An unknown kind is passed over as a single word, and the second pass does the
                // same; the two must stay in step.
                continue;
            }
            total += length;
            if (total > PATCH_RESULT_LIMIT) {
                out.status = STATUS_END_OF_FILE;
                return out;
            }
            // Steps over the literal's bytes so that the next word read is a tag. When they run
            // out, the second pass meets the same break and sets the status.
            if (kind == PATCH_LITERAL && !scan.Take(length, nullptr)) break;
        }
    }
    uint64_t produced = 0;
    for (;;) {
        uint32_t tag;
        if (!patch.Word(&tag)) {
            out.status = STATUS_END_OF_FILE;
            return out;
        }
        uint16_t kind = static_cast<uint16_t>(tag >> 16);
        if (kind == PATCH_COPY) {
            uint32_t offset, length;
            if (!patch.Word(&offset) || !patch.Word(&length)) {
                out.status = STATUS_END_OF_FILE;
                return out;
            }
            produced += length;
            if (produced > PATCH_RESULT_LIMIT || offset > static_cast<uint32_t>(INT32_MAX)) {
                out.status = STATUS_END_OF_FILE;
                return out;
            }
            sizeBuffer(length);
            // The offset is checked against the base only when bytes are taken, so a copy of
            // length 0 succeeds even past the base's end.
            Reader source{base, offset};
            if (!move(source, length)) return out;
        } else if (kind == PATCH_LITERAL) {
            uint32_t length;
            if (!patch.Word(&length)) {
                out.status = STATUS_END_OF_FILE;
                return out;
            }
            produced += length;
            if (produced > PATCH_RESULT_LIMIT) {
                out.status = STATUS_END_OF_FILE;
                return out;
            }
            sizeBuffer(length);
            // The literal's bytes come from the patch reader itself, which leaves it at the next
            // tag.
            if (!move(patch, length)) return out;
        } else if (kind == PATCH_END) {
            // Counted from the start of the patch file, not from `position`, and just after the
            // end tag.
            out.end = patch.position;
            return out;
        }
    }
}
