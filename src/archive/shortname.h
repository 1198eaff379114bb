// The numbers that make short names for rebuilt versions. Seeded from the
// version's base name and time, so the same version always draws the same
// sequence and a copy made earlier is found again.
#pragma once
#include <cstdint>

#include "../platform/platform.h"

class CKWShortNameGenerator {
public:
    CKWShortNameGenerator(const char* baseName, FileTime lastWriteTime);
    // Draw answers 0 to DRAWN_VALUES - 1.
    static const uint32_t DRAWN_VALUES = 99;
    // The next number.
    uint32_t Draw();
    uint32_t State() const { return state; }

private:
    static const uint32_t MODULUS = 259200;
    static const uint32_t MULTIPLIER = 7141;
    static const uint32_t INCREMENT = 54773;
    uint32_t state = 0;
};
