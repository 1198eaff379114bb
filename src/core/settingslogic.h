// What the save settings pages compute: the values the shared controls show,
// the clamping of what the user typed, the number of versions a lower maximum
// prunes, and the message texts with their numbered inserts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "../archive/itemsettings.h"
#include "../base/kwstring.h"

const int KW_MAX_VERSIONS_LOW = 1;
const int KW_MAX_VERSIONS_HIGH = MAX_KEPT_VERSIONS;
const int KW_INTERVAL_LOW = 0;
const int KW_INTERVAL_HIGH = 1000;

// In the order of the unit list: strings 11, 12 and 13.
enum KWIntervalUnit { KW_UNIT_MINUTES = 0, KW_UNIT_HOURS = 1, KW_UNIT_DAYS = 2 };
const int KW_UNIT_COUNT = 3;

// The unit texts as the list shows them and as the read compares them.
struct KWUnitNames {
    CKWString names[KW_UNIT_COUNT];
};
// Strings 11 "minutes", 12 "hours", 13 "days" from the string table.
KWUnitNames StandardUnitNames();

// What the shared settings controls show for a record.
struct KWSettingsView {
    bool closedTrigger;
    int maxVersions;
    int intervalValue;
    KWIntervalUnit unit;
};
// Days if above 0, else hours if above 0, else minutes.
KWSettingsView ViewOfSettings(const ItemSettings& settings);

// What the shared settings controls hold when they are read. A field whose
// text was not a number has its `...IsNumber` false.
struct KWSettingsInput {
    bool closedChecked;
    bool maxIsNumber;
    unsigned maxValue;
    const char* unitText;
    bool intervalIsNumber;
    unsigned intervalValue;
};
// Each part changes only its own fields, and only when its input is usable.
void ApplySettingsInput(const KWSettingsInput& input, const KWUnitNames& units, ItemSettings* settings);

int16_t ClampMaxVersions(unsigned value);
int16_t ClampInterval(unsigned value);

// How many of `versionCount` versions a maximum of `newMaximum` leaves out; 0 when none.
long VersionsBeyondMaximum(long versionCount, long newMaximum);

// One insert of a message text: "%n" and "%n!s!" take `text`, "%n!ld!" and
// the other integer forms take `number`.
struct KWInsert {
    long number;
    const char* text;
};
inline KWInsert NumberInsert(long number) { return KWInsert{number, nullptr}; }
inline KWInsert TextInsert(const char* text) { return KWInsert{0, text}; }

// Expands "%1" to "%99" (with an optional "!printf form!") from `inserts`, as
// the platform's message formatter does for a string with an argument array;
// "%%" is a percent sign and "%0" ends the text. An insert beyond `count`, or
// with a form other than a plain integer or text form, stays as written.
CKWString FormatInserts(const char* pattern, const KWInsert* inserts, size_t count);

// A path that names its volume: "X:\..." or "\\server\share..." on Windows,
// "/..." elsewhere. A relative archive path would follow the current
// directory, which the file dialogs move.
bool IsFullyQualifiedPath(const char* path);
