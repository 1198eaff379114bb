/*
 * Finds a text by its number in a constant table that two macro lists fill at compile time; the
 * scan is linear and the first match wins.
 */
#include "strings.h"

#include "../resources/kwstrings.h"

namespace {
struct StringEntry { int id; const char* text; };
#define KW_STRING_ENTRY(name, number, text) {name, text},
#define KW_COMMAND_STRING_ENTRY(command, text) {command, text},
const StringEntry kStrings[] = {KW_STRING_TABLE(KW_STRING_ENTRY) KW_COMMAND_STRING_TABLE(KW_COMMAND_STRING_ENTRY)};
#undef KW_STRING_ENTRY
#undef KW_COMMAND_STRING_ENTRY
}

const char* KWLoadString(int id) {
    for (const StringEntry& e : kStrings)
        if (e.id == id) return e.text;
    return "";
}
