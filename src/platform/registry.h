// The current user's registry, string values only. Only 32-bit Windows has
// one; elsewhere the registry is not available and every operation answers
// ERR_CALL_NOT_IMPLEMENTED.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"

typedef intptr_t PlatRegKey;
const PlatRegKey PLAT_NO_KEY = 0;

// What a queried value holds.
enum { PLAT_REG_STRING = 1, PLAT_REG_OTHER = 2 };

const ErrCode ERR_MORE_DATA = 234;

#if defined(_WIN32)

bool PlatRegistryAvailable();
// The root of the current user's keys; never needs closing.
PlatRegKey PlatRegCurrentUser();
// Opens `path` below `parent` for reading, or for writing, creating missing keys.
ErrCode PlatRegOpenKey(PlatRegKey parent, const char* path, bool forWriting, PlatRegKey* out);
// Reads value `name` into at most `bufferSize` bytes, its terminator included:
// a longer value is ERR_MORE_DATA. `kind` says whether it was a string.
ErrCode PlatRegQueryValue(PlatRegKey key, const char* name, size_t bufferSize, std::string* value, int* kind);
// Stores a string value with its terminating zero.
ErrCode PlatRegSetString(PlatRegKey key, const char* name, const char* value);
void PlatRegCloseKey(PlatRegKey key);
// Removes `path` below `parent` with all its sub-keys and values.
ErrCode PlatRegDeleteKeyTree(PlatRegKey parent, const char* path);

#else

inline bool PlatRegistryAvailable() { return false; }
inline PlatRegKey PlatRegCurrentUser() { return PLAT_NO_KEY; }
inline ErrCode PlatRegOpenKey(PlatRegKey, const char*, bool, PlatRegKey*) { return ERR_CALL_NOT_IMPLEMENTED; }
inline ErrCode PlatRegQueryValue(PlatRegKey, const char*, size_t, std::string*, int*) {
    return ERR_CALL_NOT_IMPLEMENTED;
}
inline ErrCode PlatRegSetString(PlatRegKey, const char*, const char*) { return ERR_CALL_NOT_IMPLEMENTED; }
inline void PlatRegCloseKey(PlatRegKey) {}
inline ErrCode PlatRegDeleteKeyTree(PlatRegKey, const char*) { return ERR_CALL_NOT_IMPLEMENTED; }

#endif
