// Layout of the catalog file, shared by its reader and writer only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "../base/errcode.h"

const uint32_t CATALOG_MAGIC = 0xC6CCD3C8;
const uint32_t CATALOG_VERSION = 1;
const int16_t CATALOG_TITLE_LENGTH = 52;
const char* const CATALOG_TITLE = "Keepwrite 1.1 for Windows";

const uint16_t CATALOG_EXPANDED = 1;
// A record starts with its kind in the low byte of a 32-bit value.
const uint32_t CATALOG_KIND_MASK = 0xFF;
// The made-up document name, before the category's extension, that a category
// read without documents asks its document icon for.
const char* const CATALOG_ICON_PROBE_NAME = "__KWTEMP";

// Room of the reader's string buffers, the NUL included.
const size_t CATALOG_STRING_ROOM = 264;
const size_t CATALOG_NAME_ROOM = 340;
// The longest strings the writer writes, the NUL included: category and
// document strings (paths are at most 259 characters everywhere) and version
// names. The reader takes nothing longer as a catalog, so that a catalog that
// reads writes back unchanged.
const size_t CATALOG_TEXT_ROOM = 260;
const size_t CATALOG_VERSION_TEXT_ROOM = 336;

// Thrown inside the reader and the writer only, and caught at their top.
class CKWLocalException {
public:
    explicit CKWLocalException(ErrCode code) : code(code) {}
    ErrCode code;
};

// Every stream result goes through here.
inline void ThrowIfFailed(ErrCode result) {
    if (result != 0) throw CKWLocalException(result);
}
