// The registry over the narrow (ANSI) Win32 calls.
#include <windows.h>

#include <cstring>
#include <vector>

#include "../registry.h"

namespace {
HKEY K(PlatRegKey key) { return reinterpret_cast<HKEY>(key); }
}

bool PlatRegistryAvailable() { return true; }

PlatRegKey PlatRegCurrentUser() { return reinterpret_cast<PlatRegKey>(HKEY_CURRENT_USER); }

// A handle opened for writing cannot read values, and one opened for reading cannot set them. On
// success the caller must close it with PlatRegCloseKey.
ErrCode PlatRegOpenKey(PlatRegKey parent, const char* path, bool forWriting, PlatRegKey* out) {
    HKEY key = nullptr;
    LONG rc = forWriting
        ? RegCreateKeyExA(K(parent), path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr)
        : RegOpenKeyExA(K(parent), path, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return static_cast<ErrCode>(rc);
    *out = reinterpret_cast<PlatRegKey>(key);
    return 0;
}

ErrCode PlatRegQueryValue(PlatRegKey key, const char* name, size_t bufferSize, std::string* value, int* kind) {
    // An empty vector may have a null data pointer, and with that the system would only report the
    // size and call it success.
    if (bufferSize == 0) return ERR_MORE_DATA;
    std::vector<BYTE> buffer(bufferSize);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(bufferSize);
    LONG rc = RegQueryValueExA(K(key), name, nullptr, &type, buffer.data(), &size);
    if (rc != ERROR_SUCCESS) return static_cast<ErrCode>(rc);
    // A stored string need not carry its terminator; the text ends at the first zero.
    size_t length = 0;
    while (length < size && buffer[length] != 0) ++length;
    // No zero within a full buffer: with 4 bytes "abc" fits, but "abcd" stored without its
    // terminator does not.
    if (length >= bufferSize) return ERR_MORE_DATA;
    value->assign(reinterpret_cast<const char*>(buffer.data()), length);
    *kind = type == REG_SZ ? PLAT_REG_STRING : PLAT_REG_OTHER;
    return 0;
}

ErrCode PlatRegSetString(PlatRegKey key, const char* name, const char* value) {
    // The stored size includes the zero, so "abc" takes 4 bytes.
    DWORD size = static_cast<DWORD>(strlen(value) + 1);
    LONG rc = RegSetValueExA(K(key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
    return static_cast<ErrCode>(rc);
}

void PlatRegCloseKey(PlatRegKey key) {
    if (key != PLAT_NO_KEY) RegCloseKey(K(key));
}

// Empties the key by calling itself for each sub-key, then closes it and deletes it through
// `parent`.
ErrCode PlatRegDeleteKeyTree(PlatRegKey parent, const char* path) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(K(parent), path, 0, KEY_READ | KEY_WRITE, &key);
    if (rc != ERROR_SUCCESS) return static_cast<ErrCode>(rc);
    // Sub-keys first: the older systems delete only keys without sub-keys.
    char name[256];
    for (;;) {
        // Reset each round, since the call overwrites it with the length of the name found.
        DWORD length = sizeof name;
        // Index 0 each time: deleting the first sub-key moves the next one up.
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        rc = static_cast<LONG>(PlatRegDeleteKeyTree(reinterpret_cast<PlatRegKey>(key), name));
        // Without this stop, a sub-key that cannot be deleted would be tried forever.
        if (rc != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return static_cast<ErrCode>(rc);
    return static_cast<ErrCode>(RegDeleteKeyA(K(parent), path));
}
