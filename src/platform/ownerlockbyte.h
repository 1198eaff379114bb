// The byte both owner locks hold far past the note. Wine turns a Windows
// program's lock on it into the record lock the POSIX side takes, so the two
// sides exclude each other only while they name the same byte.
#pragma once
#include <cstdint>

const uint32_t PLAT_OWNER_LOCK_BYTE = 0x7FFFFFF0;
