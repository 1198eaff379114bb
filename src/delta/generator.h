// The difference generator: a reverse delta from a base (the new content) to
// the newest payload of an archive file (the old content), in bounded steps.
// One run exists at a time, process-wide.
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

// Answers file-layer statuses, not converted.
FileStatus DeltaBegin(const char* basePath, const char* targetPath, const char* outputPath);
FileStatus DeltaStep(uint32_t* endPosition, bool* done);
void DeltaEnd();
// True after a completed run that found base and target identical; kept after DeltaEnd.
bool DeltaIdentical();
