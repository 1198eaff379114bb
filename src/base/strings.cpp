#include "strings.h"

#include "../resources/kwstrings.h"

namespace {
struct StringEntry { int id; const char* text; };
#define KW_STRING_ENTRY(id, text) {id, text},
const StringEntry kStrings[] = {KW_STRING_TABLE(KW_STRING_ENTRY)};
#undef KW_STRING_ENTRY
}

const char* KWLoadString(int id) {
    for (const StringEntry& e : kStrings)
        if (e.id == id) return e.text;
    return "";
}
