/*
 * Builds archive and patch bytes for the difference generator tests, takes patches apart again,
 * and runs the generator over real files. The builders and ParsePatch share one layout:
 * little-endian 32-bit words, with the operation's kind in the upper half of the first.
 * RunGenerator writes the base and archive files, steps the generator to its end and returns the
 * patch without the header in front of it.
 */
#include "deltafiles.h"

#include "delta/generator.h"
#include "delta/patch.h"
#include "delta/segments.h"

std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// The arithmetic wraps at 32 bits on purpose, so a seed gives the same bytes on each platform. The
// lowest eight bits of the state are shifted out because they repeat soonest in such a generator.
// `low` must not be above `high`; 0 and 255 give a span of 256.
std::string RangeBytes(size_t size, uint8_t low, uint8_t high, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 7;
    const uint32_t span = static_cast<uint32_t>(high - low) + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(low + (state >> 8) % span);
    }
    return bytes;
}

// The length is stored as given and not checked against the payload. It counts the header too, as
// ArchiveWith shows: 1000 bytes of content make a length of 1536.
std::string SegmentBytes(uint32_t length, uint32_t flags, const std::string& payload) {
    std::string header = Le32(length) + Le32(flags);
    header.resize(SEGMENT_HEADER_SIZE, '\0');
    return header + payload;
}

std::string ArchiveWith(const std::string& content, const std::string& older) {
    uint32_t length = static_cast<uint32_t>(SEGMENT_HEADER_SIZE + content.size());
    return std::string(ARCHIVE_HEADER_SIZE, '\0') + older + SegmentBytes(length, SEGMENT_NEWEST | SEGMENT_WRITTEN, content);
}

namespace {
std::string Tag(uint16_t kind) { return Le32(static_cast<uint32_t>(kind) << 16); }

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Going through uint8_t stops bytes from 0x80 up from being sign-extended where char is
    // signed. The caller makes sure that four bytes are there.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}
}

std::string CopyOp(uint32_t offset, uint32_t length) { return Tag(PATCH_COPY) + Le32(offset) + Le32(length); }
std::string LiteralOp(const std::string& data) {
    return Tag(PATCH_LITERAL) + Le32(static_cast<uint32_t>(data.size())) + data;
}
std::string EndOp() { return Tag(PATCH_END); }

std::vector<PatchOp> ParsePatch(const std::string& patch) {
    std::vector<PatchOp> ops;
    size_t at = 0;
    while (at + 4 <= patch.size()) {
        PatchOp op{static_cast<uint16_t>(Get32(patch, at) >> 16), 0, 0, std::string()};
        at += 4;
        if (op.kind == PATCH_COPY && at + 8 <= patch.size()) {
            op.offset = Get32(patch, at);
            op.length = Get32(patch, at + 4);
            at += 8;
        } else if (op.kind == PATCH_LITERAL && at + 4 <= patch.size()) {
            op.length = Get32(patch, at);
            // substr stops at the end of the patch, so a cut-off literal keeps its stated length
            // but holds less data: 10 stated with 6 left gives length 10 and six bytes. The
            // position moves on by the bytes really taken.
            op.data = patch.substr(at + 4, op.length);
            at += 4 + op.data.size();
        } else if (op.kind != PATCH_END) {
            // Reached for an unknown kind and also for a copy or literal whose own fields are cut
            // off. The operation is dropped, so a broken patch shows by its missing end.
            break;
        }
        ops.push_back(op);
        if (op.kind == PATCH_END) break;
    }
    return ops;
}

std::string DescribePatch(const std::string& patch) {
    std::string text;
    for (const PatchOp& op : ParsePatch(patch)) {
        if (!text.empty()) text += ' ';
        if (op.kind == PATCH_COPY) text += "C" + std::to_string(op.offset) + "+" + std::to_string(op.length);
        else if (op.kind == PATCH_LITERAL) text += "L" + std::to_string(op.length);
        else text += "E";
    }
    return text;
}

GeneratorRun RunGenerator(const TempFolder& dir, const std::string& base, const std::string& archive,
                          CKWDeltaGenerator* generator) {
    CKWDeltaGenerator own;
    CKWDeltaGenerator& g = generator ? *generator : own;
    const std::string basePath = dir / "base.bin", archivePath = dir / "archive.kwd", outputPath = dir / "delta.tmp";
    WriteWholeFile(basePath, base);
    WriteWholeFile(archivePath, archive);
    // The filler stands where the segment header goes. The check after the run proves that the
    // generator wrote behind it and did not touch it.
    WriteWholeFile(outputPath, std::string(SEGMENT_HEADER_SIZE, 'h'));
    GeneratorRun run;
    run.begin = g.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str());
    bool done = false;
    // Far more steps than any patch here needs: a generator that stops progressing fails instead of hanging.
    while (run.begin == 0 && !done && run.steps < 1000000) {
        ++run.steps;
        run.step = g.Step(&run.endPosition, &done);
        if (run.step) break;
    }
    g.End();
    run.identical = g.Identical();
    std::string output = ReadWholeFile(outputPath);
    EXPECT_EQ(std::string(SEGMENT_HEADER_SIZE, 'h'), output.substr(0, SEGMENT_HEADER_SIZE));
    if (done) {
        // The end position counts from the start of the file, header included, so a patch of 16
        // bytes ends at 552.
        EXPECT_EQ(output.size(), run.endPosition);
    }
    if (output.size() > SEGMENT_HEADER_SIZE) run.patch = output.substr(SEGMENT_HEADER_SIZE);
    return run;
}
