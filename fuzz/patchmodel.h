// The patch format applied in memory, as the applier does it on files: the
// oracle the patch and archive targets hold the real code to.
#pragma once
#include <cstdint>
#include <string>

#include "base/errcode.h"

struct ModelPatchResult {
    ErrCode status = 0;   // 0, or STATUS_END_OF_FILE for any read that runs short
    std::string result;   // what the result file holds afterwards, also after a failure
    uint64_t end = 0;     // position after the last byte read; meaningful on success
    bool tooLarge = false;  // the result outgrew `limit`: nothing else is meaningful
};

// Applies the patch that starts at `position` of `patchFile` to `base`.
ModelPatchResult ModelApplyPatch(const std::string& base, const std::string& patchFile, uint64_t position,
                                 size_t limit);
