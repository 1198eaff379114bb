// Byte builders for archive files and patches, and a driver that runs the
// difference generator over files made from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/errcode.h"
#include "delta/generator.h"
#include "support/fsfixture.h"

std::string Le32(uint32_t value);
// `size` repeatable pseudo-random bytes from `low` to `high`.
std::string RangeBytes(size_t size, uint8_t low, uint8_t high, unsigned seed);
// A 536-byte segment header with the given length field and flags, then the payload.
std::string SegmentBytes(uint32_t length, uint32_t flags, const std::string& payload);
// 4096 zero bytes, the `older` segments as given, then one newest segment holding `content`.
std::string ArchiveWith(const std::string& content, const std::string& older = std::string());

std::string CopyOp(uint32_t offset, uint32_t length);
std::string LiteralOp(const std::string& data);
std::string EndOp();

// One operation read back from patch bytes; `data` is the literal's bytes.
struct PatchOp {
    uint16_t kind;
    uint32_t offset;
    uint32_t length;
    std::string data;
};
// Splits a patch; stops after the end operation or at bytes that do not form one.
std::vector<PatchOp> ParsePatch(const std::string& patch);
// A short listing for failure messages: "C0+1024 L904 E".
std::string DescribePatch(const std::string& patch);

// The generator as the save job drives it: the output file starts with 536
// bytes, the patch is what follows them.
struct GeneratorRun {
    ErrCode begin = 0;
    ErrCode step = 0;
    int steps = 0;
    uint32_t endPosition = 0;
    bool identical = false;
    std::string patch;
};
// Runs `generator`, or a generator of its own when none is given.
GeneratorRun RunGenerator(const TempFolder& dir, const std::string& base, const std::string& archive,
                          CKWDeltaGenerator* generator = nullptr);
