/*
 * Draws a repeatable number sequence from a linear congruential generator seeded with a name's
 * bytes and a time.
 */
#include "shortname.h"

CKWShortNameGenerator::CKWShortNameGenerator(const char* baseName, FileTime lastWriteTime) {
    for (const char* p = baseName ? baseName : ""; *p; ++p)
        state = (state + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)))) % MODULUS;
    state = (state + static_cast<uint32_t>(lastWriteTime)) % MODULUS;
}

uint32_t CKWShortNameGenerator::Draw() {
    // The state stays below 259200, so the product fits 32 bits. State 0 becomes 54773 and draws
    // 99 * 54773 / 259200 = 20.
    state = (state * MULTIPLIER + INCREMENT) % MODULUS;
    return DRAWN_VALUES * state / MODULUS;
}
