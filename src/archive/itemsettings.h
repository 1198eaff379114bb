// The save rules of a category or a document: 10 bytes, little-endian, held in
// memory exactly as they are written into the catalog file and archive headers.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct ItemSettings {
    uint8_t saveTrigger;      // 0 when modified and saved, otherwise when modified and closed
    uint8_t reserved;         // 0, never interpreted, copied with the rest
    int16_t maxVersions;      // 1 to 999
    int16_t intervalDays;     // the minimum interval between two stored versions
    int16_t intervalHours;
    int16_t intervalMinutes;
};
#pragma pack(pop)
static_assert(sizeof(ItemSettings) == 10, "ItemSettings is 10 bytes");

// The most versions the settings let a document keep.
const int16_t MAX_KEPT_VERSIONS = 999;
// The most versions an archive can hold: its version index is a signed
// 16-bit number. An archive can hold more than its settings keep (stores by
// other writers, a maximum lowered later), and is taken in whole.
const int32_t ARCHIVE_MAX_VERSIONS = 32768;
