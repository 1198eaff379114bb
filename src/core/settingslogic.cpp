/*
 * Turns stored item settings into what the controls show, turns typed input back into settings
 * within their limits, and builds message texts from patterns with numbered inserts.
 * ViewOfSettings and ApplySettingsInput are counterparts: the interval field in use decides the
 * unit shown, and applying a unit fills its field and zeroes the other two. FormatInserts scans a
 * pattern and hands its inserts to AppendFormatted, which checks a form before it reaches
 * snprintf.
 */
#include "settingslogic.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../base/strings.h"
#include "../platform/platform.h"
#include "../resources/kwstrings.h"

namespace {
// Indexed by KWIntervalUnit; the fields array in ApplySettingsInput relies on the same order.
const int kUnitStrings[KW_UNIT_COUNT] = {IDS_UNIT_MINUTES, IDS_UNIT_HOURS, IDS_UNIT_DAYS};

// Appends `value` printed with a checked printf form; false when the form is
// not one this formatter knows.
bool AppendFormatted(std::string* out, const std::string& form, const KWInsert& insert) {
    // Flags, width, precision, an optional h or l and one conversion letter are accepted. A star
    // is refused, since snprintf would fetch an argument for it that is not passed. "-8.3s" gives
    // the head "-8.3" and the conversion s.
    size_t i = 0;
    while (i < form.size() && strchr("-+ #0", form[i])) ++i;
    size_t widthStart = i;
    while (i < form.size() && form[i] >= '0' && form[i] <= '9') ++i;
    // Bounded widths keep a damaged text from asking for huge outputs.
    if (i - widthStart > 3) return false;
    if (i < form.size() && form[i] == '.') {
        size_t precisionStart = ++i;
        while (i < form.size() && form[i] >= '0' && form[i] <= '9') ++i;
        if (i - precisionStart > 3) return false;
    }
    std::string head = form.substr(0, i);
    char length = 0;
    if (i < form.size() && (form[i] == 'h' || form[i] == 'l')) length = form[i++];
    // Exactly one character must be left. This rejects an empty form, trailing text and "lld",
    // where "ld" remains after the first l.
    if (i + 1 != form.size()) return false;
    char conversion = form[i];

    // Width and precision reach 999 at most, so an integer with its sign or prefix fits.
    char buffer[1100];
    int n;
    if (conversion == 's') {
        if (length) return false;
        const char* text = insert.text ? insert.text : "";
        std::string spec = "%" + head + "s";
        // The text has no length limit, so the first call only measures. The string gets one byte
        // more for the terminator, which is cut off afterwards.
        n = snprintf(nullptr, 0, spec.c_str(), text);
        if (n < 0) return false;
        std::string printed(static_cast<size_t>(n) + 1, '\0');
        snprintf(&printed[0], printed.size(), spec.c_str(), text);
        printed.resize(static_cast<size_t>(n));
        *out += printed;
        return true;
    }
    if (!strchr("diuxXo", conversion)) return false;
    bool isSigned = conversion == 'd' || conversion == 'i';
    // The argument is passed as a long or unsigned long, so the length letter is l whatever the
    // form said. An h acts through the cast instead: 65537 with "hd" prints 1.
    std::string spec = "%" + head + "l" + conversion;
    if (isSigned) {
        long value = length == 'h' ? static_cast<short>(insert.number) : insert.number;
        n = snprintf(buffer, sizeof buffer, spec.c_str(), value);
    } else {
        unsigned long value = length == 'h' ? static_cast<unsigned short>(insert.number)
                                            : static_cast<unsigned long>(insert.number);
        n = snprintf(buffer, sizeof buffer, spec.c_str(), value);
    }
    if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
    out->append(buffer, static_cast<size_t>(n));
    return true;
}
}

KWUnitNames StandardUnitNames() {
    KWUnitNames units;
    for (int i = 0; i < KW_UNIT_COUNT; ++i) units.names[i] = KWLoadString(kUnitStrings[i]);
    return units;
}

KWSettingsView ViewOfSettings(const ItemSettings& settings) {
    KWSettingsView view;
    view.closedTrigger = settings.saveTrigger != 0;
    view.maxVersions = settings.maxVersions;
    if (settings.intervalDays > 0) {
        view.intervalValue = settings.intervalDays;
        view.unit = KW_UNIT_DAYS;
    } else if (settings.intervalHours > 0) {
        view.intervalValue = settings.intervalHours;
        view.unit = KW_UNIT_HOURS;
    } else {
        view.intervalValue = settings.intervalMinutes;
        view.unit = KW_UNIT_MINUTES;
    }
    return view;
}

int16_t ClampMaxVersions(unsigned value) {
    if (value < KW_MAX_VERSIONS_LOW) return KW_MAX_VERSIONS_LOW;
    if (value > KW_MAX_VERSIONS_HIGH) return KW_MAX_VERSIONS_HIGH;
    return static_cast<int16_t>(value);
}

// The value is unsigned and the low limit is 0, so only the upper end needs a test: 1500 becomes
// 1000.
int16_t ClampInterval(unsigned value) {
    return static_cast<int16_t>(value > KW_INTERVAL_HIGH ? KW_INTERVAL_HIGH : value);
}

void ApplySettingsInput(const KWSettingsInput& input, const KWUnitNames& units, ItemSettings* settings) {
    settings->saveTrigger = input.closedChecked ? 1 : 0;
    if (input.maxIsNumber) settings->maxVersions = ClampMaxVersions(input.maxValue);
    // Without a unit or a number the stored interval stays as it is; the trigger and maximum above
    // are already applied.
    if (!input.unitText || !*input.unitText || !input.intervalIsNumber) return;
    int16_t value = ClampInterval(input.intervalValue);
    int16_t* fields[KW_UNIT_COUNT] = {&settings->intervalMinutes, &settings->intervalHours,
                                      &settings->intervalDays};
    for (int i = 0; i < KW_UNIT_COUNT; ++i) {
        if (strcmp(input.unitText, units.names[i]) != 0) continue;
        // ViewOfSettings prefers days to hours and hours to minutes, so the others must be
        // cleared: with 2 days left behind, a new 5 hours would still show as 2 days.
        for (int j = 0; j < KW_UNIT_COUNT; ++j) *fields[j] = j == i ? value : 0;
        return;
    }
}

long VersionsBeyondMaximum(long versionCount, long newMaximum) {
    return versionCount > newMaximum ? versionCount - newMaximum : 0;
}

CKWString FormatInserts(const char* pattern, const KWInsert* inserts, size_t count) {
    std::string out;
    for (const char* p = pattern ? pattern : ""; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        char c = *p;
        if (c == '0') break;
        if (c == 'n') {
            out += "\r\n";
            ++p;
            continue;
        }
        if (c == '%' || c == ' ' || c == '.' || c == '!') {
            out += c;
            ++p;
            continue;
        }
        if (c < '1' || c > '9') {
            // p already stands on the character after the sign, so the next pass handles it, or
            // ends the loop if the pattern stops there.
            out += '%';
            continue;
        }
        // Two digits at most are taken: "%123" is insert 12 followed by the character 3.
        size_t number = static_cast<size_t>(*p++ - '0');
        if (*p >= '0' && *p <= '9') number = number * 10 + static_cast<size_t>(*p++ - '0');
        std::string form = "s";
        if (*p == '!') {
            const char* close = strchr(p + 1, '!');
            if (!close) {
                out.append(start, strlen(start));
                break;
            }
            form.assign(p + 1, static_cast<size_t>(close - p - 1));
            p = close + 1;
        }
        // Inserts are numbered from 1, the array from 0. AppendFormatted adds to out only when it
        // succeeds, so the fallback copy never follows a half-printed insert.
        if (number > count || !AppendFormatted(&out, form, inserts[number - 1]))
            out.append(start, static_cast<size_t>(p - start));
    }
    return CKWString(out.c_str(), out.size());
}

bool IsFullyQualifiedPath(const char* path) {
    if (!path) return false;
    if (PLAT_PATH_SEPARATOR == '/') return path[0] == '/';
    // "C:name" fails because it depends on the current directory of drive C. Each test needs the
    // one before it to hold, so a short path is not read past its terminator.
    bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') && path[2] &&
           path[2] != '\\' && path[2] != '/';
}
