// The difference generator: a reverse delta from a base (the new content) to
// the newest payload of an archive file (the old content), in bounded steps.
#pragma once
#include <cstdint>

#include "filelayer.h"

enum : int16_t {
    DELTA_ALIGNED = 0,
    DELTA_MISMATCH = 100,
    DELTA_BUILD_TABLE = 110,
    DELTA_FIRST_LITERAL = 120,
    DELTA_PREPARE_SEARCH = 129,
    DELTA_SEARCH = 130,
    DELTA_TAIL = 400,
    DELTA_DONE = 500,
};

struct DeltaState;

// One run at a time; a new run abandons the running one. A run's buffers, over
// 200 KiB, are taken when it begins and given back when it ends, so a
// generator costs nothing between runs and nothing on its holder's stack.
class CKWDeltaGenerator {
public:
    CKWDeltaGenerator() = default;
    ~CKWDeltaGenerator() { End(); }
    CKWDeltaGenerator(const CKWDeltaGenerator&) = delete;
    CKWDeltaGenerator& operator=(const CKWDeltaGenerator&) = delete;

    // Answers file-layer statuses, not converted.
    FileStatus Begin(const char* basePath, const char* targetPath, const char* outputPath);
    FileStatus Step(uint32_t* endPosition, bool* done);
    void End();
    // True after a completed run that found base and target identical; kept after End.
    bool Identical() const;

private:
    DeltaState* run_ = nullptr;
    bool identical_ = true;
};
