// Characters that the narrow code page of this platform can hold, for tests
// that walk text by whole characters. On POSIX (UTF-8) they take 2 to 4 bytes;
// under a single-byte Windows code page only some survive, as one byte each.
#pragma once
#include <string>
#include <vector>

#include "platform/platform.h"

struct NarrowChar {
    const char* name;
    std::string bytes;
};

inline std::vector<NarrowChar> NarrowSamples() {
    struct Candidate { const char* name; std::u16string wide; };
    const Candidate candidates[] = {
        {"e acute", u"\u00E9"},      {"cyrillic zhe", u"\u0416"}, {"euro sign", u"\u20AC"},
        {"kanji hyo", u"\u8868"},    // in Shift-JIS its second byte is a backslash
        {"g clef", u"\U0001D11E"},   // outside the basic plane: a surrogate pair
    };
    std::vector<NarrowChar> samples;
    for (const Candidate& c : candidates) {
        std::string narrow = PlatWideToNarrow(c.wide.data(), c.wide.size());
        if (narrow.empty() || PlatNarrowToWide(narrow.c_str()) != c.wide) continue;
        if (PlatCharNext(narrow.c_str()) != narrow.c_str() + narrow.size()) continue;
        samples.push_back({c.name, narrow});
    }
    return samples;
}

inline bool NarrowIsUtf8() { return PlatWideToNarrow(u"\u20AC", 1) == "\xE2\x82\xAC"; }
