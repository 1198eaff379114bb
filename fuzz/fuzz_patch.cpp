// The patch applier on any patch and any base. Input: a 2-byte base length,
// a 1-byte count of junk bytes that stand before the patch in the patch file
// (0: the patch is read from offset 0 without a position), the base, then
// the patch file's remaining bytes. The result must be what the in-memory
// model rebuilds; a failure keeps at most a start of it.
#include <cstddef>
#include <cstdint>

#include "delta/patch.h"
#include "fuzzsupport.h"
#include "patchmodel.h"

namespace {
// Bases stay small, so even a patch of nothing but copies rebuilds a few MB at most.
const size_t kMaxBase = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t baseLength = LoadU16(input, 0) % (kMaxBase + 1);
    size_t junk = static_cast<uint8_t>(input[2]);
    std::string rest = input.substr(3);
    if (baseLength > rest.size()) baseLength = rest.size();
    std::string base = rest.substr(0, baseLength);
    std::string patchFile = rest.substr(baseLength);
    if (junk > patchFile.size()) junk = patchFile.size();

    std::string basePath = ScratchPath("base"), patchPath = ScratchPath("patch"), resultPath = ScratchPath("result");
    WriteWholeFile(basePath, base);
    WriteWholeFile(patchPath, patchFile);

    uint32_t position = static_cast<uint32_t>(junk);
    ErrCode err = ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), junk ? &position : nullptr);
    ModelPatchResult model = ModelApplyPatch(base, patchFile, junk, SIZE_MAX);

    FUZZ_CHECK(err == model.status, "status %ld, the model says %ld", static_cast<long>(err), static_cast<long>(model.status));
    std::string result;
    bool written = ReadWholeFile(resultPath, &result);
    if (!err) {
        FUZZ_CHECK(written, "the result file is missing");
        FUZZ_CHECK(result == model.result, "result of %zu bytes, the model rebuilds %zu", result.size(), model.result.size());
    } else if (written) {
        // A failed rebuild keeps at most what the operations before the failure made.
        FUZZ_CHECK(result.size() <= model.result.size() && model.result.compare(0, result.size(), result) == 0,
                   "a failed result of %zu bytes is not a start of the model's %zu", result.size(), model.result.size());
    }
    if (!err && junk) FUZZ_CHECK(position == model.end, "position %lu after the end, the model says %llu",
                                 static_cast<unsigned long>(position), static_cast<unsigned long long>(model.end));
    std::string unchanged;
    FUZZ_CHECK(ReadWholeFile(basePath, &unchanged) && unchanged == base, "the base was changed");
    FUZZ_CHECK(ReadWholeFile(patchPath, &unchanged) && unchanged == patchFile, "the patch file was changed");
    EmptyFolder(ScratchFolder());
    return 0;
}
