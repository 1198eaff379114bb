/*
 * Checks the rules behind a settings dialog without opening one: what the dialog shows for stored
 * settings, what its input writes back, how many versions a lower maximum deletes, how message
 * texts take their inserts, and which archive paths are accepted. Settings and Input build the two
 * sides of the dialog from short arguments, and Fields flattens the stored form into one string,
 * so a single comparison covers each field, including those that must stay untouched.
 */
#include "core/settingslogic.h"

#include <gtest/gtest.h>

#include <string>

#include "base/strings.h"
#include "platform/platform.h"
#include "resources/kwstrings.h"

namespace {
ItemSettings Settings(uint8_t trigger, int16_t maximum, int16_t days, int16_t hours, int16_t minutes) {
    ItemSettings s;
    s.saveTrigger = trigger;
    // A nonzero marker, 90 in decimal. Each expected string in the input test has 90 in second
    // place, which proves that ApplySettingsInput leaves the field alone.
    s.reserved = 0x5A;
    s.maxVersions = maximum;
    s.intervalDays = days;
    s.intervalHours = hours;
    s.intervalMinutes = minutes;
    return s;
}

// std::to_string widens the one-byte fields to int, so they print as numbers and not as
// characters. The order is trigger, reserved, maximum, then the three interval parts.
std::string Fields(const ItemSettings& s) {
    return std::to_string(s.saveTrigger) + " " + std::to_string(s.reserved) + " " + std::to_string(s.maxVersions) +
           " " + std::to_string(s.intervalDays) + "d " + std::to_string(s.intervalHours) + "h " +
           std::to_string(s.intervalMinutes) + "m";
}

KWSettingsInput Input(bool closed, const char* maxText, const char* unit, const char* intervalText) {
    // As the unsigned read of a dialog item answers: a number or "not a number".
    auto parse = [](const char* text, bool* isNumber) -> unsigned {
        *isNumber = text && *text && std::string(text).find_first_not_of("0123456789") == std::string::npos;
        return *isNumber ? static_cast<unsigned>(std::stoul(text)) : 0;
    };
    KWSettingsInput in;
    in.closedChecked = closed;
    in.maxValue = parse(maxText, &in.maxIsNumber);
    in.unitText = unit;
    in.intervalValue = parse(intervalText, &in.intervalIsNumber);
    return in;
}
}

// Only one unit fits in the view, so smaller parts are not shown: 2 days, 3 hours and 45 minutes
// give 2 days. With no part above 0 the view falls back to 0 minutes. Triggers 1 and 2 both show
// as the closed trigger.
TEST(SettingsView, ShowsTheLargestNonZeroUnit) {
    struct Case {
        ItemSettings settings;
        bool closed;
        int value;
        KWIntervalUnit unit;
    } cases[] = {
        {Settings(0, 50, 0, 0, 0), false, 0, KW_UNIT_MINUTES},
        {Settings(1, 7, 0, 0, 45), true, 45, KW_UNIT_MINUTES},
        {Settings(2, 7, 0, 3, 45), true, 3, KW_UNIT_HOURS},
        {Settings(0, 7, 2, 3, 45), false, 2, KW_UNIT_DAYS},
        // Negative parts from a damaged file are not "above 0".
        {Settings(0, 7, -1, -2, 5), false, 5, KW_UNIT_MINUTES},
    };
    for (const Case& c : cases) {
        KWSettingsView view = ViewOfSettings(c.settings);
        SCOPED_TRACE(Fields(c.settings));
        EXPECT_EQ(c.closed, view.closedTrigger);
        EXPECT_EQ(c.settings.maxVersions, view.maxVersions);
        EXPECT_EQ(c.value, view.intervalValue);
        EXPECT_EQ(c.unit, view.unit);
    }
}

// A usable interval fills the field of its unit and zeroes the other two, so 1500 minutes over 2d
// 3h 4m becomes 0d 0h 1000m. The maximum and the interval are judged apart: an empty maximum keeps
// 20 while 4 days is still written. The unit must match its name exactly, so "Hours" changes
// nothing in the interval.
TEST(SettingsInput, ClampsAndWritesOneUnit) {
    const KWUnitNames units = StandardUnitNames();
    struct Case {
        KWSettingsInput input;
        const char* expected;
    } cases[] = {
        {Input(false, "7", "hours", "3"), "0 90 7 0d 3h 0m"},
        {Input(true, "0", "minutes", "10"), "1 90 1 0d 0h 10m"},
        {Input(false, "5000", "days", "2"), "0 90 999 2d 0h 0m"},
        {Input(false, "999", "minutes", "1500"), "0 90 999 0d 0h 1000m"},
        {Input(false, "1", "hours", "0"), "0 90 1 0d 0h 0m"},
        // Unusable parts keep their fields.
        {Input(true, "", "days", "4"), "1 90 20 4d 0h 0m"},
        {Input(false, "12", "", "4"), "0 90 12 2d 3h 4m"},
        {Input(false, "12", "hours", ""), "0 90 12 2d 3h 4m"},
        {Input(false, "12", "Hours", "9"), "0 90 12 2d 3h 4m"},
        {Input(false, "12", nullptr, "9"), "0 90 12 2d 3h 4m"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, with a different nonzero value in each interval field, so
        // a kept field cannot be mistaken for a cleared one.
        ItemSettings s = Settings(1, 20, 2, 3, 4);
        ApplySettingsInput(c.input, units, &s);
        EXPECT_EQ(c.expected, Fields(s)) << c.input.unitText;
    }
}

TEST(SettingsInput, ClampingBounds) {
    EXPECT_EQ(1, ClampMaxVersions(0));
    EXPECT_EQ(1, ClampMaxVersions(1));
    EXPECT_EQ(999, ClampMaxVersions(999));
    EXPECT_EQ(999, ClampMaxVersions(1000));
    // The largest 32-bit unsigned value. Converted to a signed type before the comparison it would
    // turn into -1 and end at the lower bound instead of 999.
    EXPECT_EQ(999, ClampMaxVersions(4294967295u));
    EXPECT_EQ(0, ClampInterval(0));
    EXPECT_EQ(1000, ClampInterval(1000));
    EXPECT_EQ(1000, ClampInterval(1001));
    EXPECT_EQ(1000, ClampInterval(4294967295u));
}

TEST(SettingsInput, UnitNamesAreTheStringTable) {
    KWUnitNames units = StandardUnitNames();
    EXPECT_STREQ("minutes", units.names[KW_UNIT_MINUTES]);
    EXPECT_STREQ("hours", units.names[KW_UNIT_HOURS]);
    EXPECT_STREQ("days", units.names[KW_UNIT_DAYS]);
}

// The result is the surplus and never negative: 10 stored with a maximum of 7 gives 3, while 2
// stored with a maximum of 999 gives 0.
TEST(Pruning, VersionsBeyondTheNewMaximum) {
    EXPECT_EQ(3, VersionsBeyondMaximum(10, 7));
    EXPECT_EQ(4, VersionsBeyondMaximum(7, 3));
    EXPECT_EQ(0, VersionsBeyondMaximum(7, 7));
    EXPECT_EQ(0, VersionsBeyondMaximum(2, 999));
    EXPECT_EQ(0, VersionsBeyondMaximum(0, 1));
}

TEST(FormatInserts, TheLoweredMaximumQuestion) {
    const KWInsert args[] = {NumberInsert(7), NumberInsert(10), NumberInsert(VersionsBeyondMaximum(10, 7))};
    CKWString text = FormatInserts(KWLoadString(IDS_LOWER_MAXIMUM), args, 3);
    EXPECT_STREQ(
        "You are changing the Item Settings maximum number\n of version to 7.\n\nYour document archive currently "
        "has 10 versions.\nApplying this new setting will cause the oldest 3 versions to be deleted.\n\nDo you "
        "want to apply these new settings?",
        text.Get());
}

TEST(FormatInserts, HeadersTakeTheItemText) {
    const KWInsert name[] = {TextInsert("Report.doc (#2)")};
    EXPECT_STREQ("Settings for the document \"Report.doc (#2)\"",
                 FormatInserts(KWLoadString(IDS_DOCUMENT_HEADER), name, 1).Get());
    const KWInsert type[] = {TextInsert("DOC File")};
    EXPECT_STREQ("Default settings for new documents of type \"DOC File\"",
                 FormatInserts(KWLoadString(IDS_CATEGORY_HEADER), type, 1).Get());
    // Percent signs in the item text are not read as inserts again.
    const KWInsert odd[] = {TextInsert("100% %1 done")};
    EXPECT_STREQ("[100% %1 done]", FormatInserts("[%1]", odd, 1).Get());
}

// An insert is replaced only when its number, form and closing mark are all usable; otherwise its
// characters stay as written. With three inserts given, %4 and %12 stay, and %12 is not read as %1
// followed by a 2. %0 ends the text, %n gives a line break, and a percent sign before a blank, a
// point or an exclamation mark yields that character.
TEST(FormatInserts, FormsEscapesAndMissingInserts) {
    // 70000 does not fit in 16 bits, so the short form shows 70000 - 65536 = 4464, and in
    // hexadecimal it is 11170. The width 5 adds nothing to its five digits, while -7 pads two
    // blanks on the right.
    const KWInsert args[] = {NumberInsert(-5), TextInsert("ab"), NumberInsert(70000)};
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"%1!ld! %1!d! %1!i!", "-5 -5 -5"},
        {"%1!lu!", "18446744073709551611"},
        {"%3!hd! %3!x! %3!5ld!|%3!-7ld!|", "4464 11170 70000|70000  |"},
        {"%2 %2!s! %2!4s! %2!-3s!|", "ab ab   ab ab |"},
        {"100%% sure%0 never shown", "100% sure"},
        {"line%nnext% x%.%!", "line\r\nnext x.!"},
        {"%4 and %1!q! and %1!lld! and %1!9999d!", "%4 and %1!q! and %1!lld! and %1!9999d!"},
        {"open %1!ld", "open %1!ld"},
        {"tail %", "tail %"},
        {"%x%z", "%x%z"},
        {"%12", "%12"},
    };
    for (const Case& c : cases) {
        std::string expected = c.expected;
        // -5 read as an unsigned long depends on the width of long: 2^64 - 5 with eight bytes,
        // 2^32 - 5 with four, as on Windows.
        if (sizeof(long) == 4 && std::string(c.pattern) == "%1!lu!") expected = "4294967291";
        EXPECT_EQ(expected, FormatInserts(c.pattern, args, 3).Get()) << c.pattern;
    }
    EXPECT_STREQ("", FormatInserts(nullptr, args, 3).Get());
}

TEST(ArchivePathRule, OnlyFullyQualifiedPathsName) {
    if (PLAT_PATH_SEPARATOR == '/') {
        EXPECT_TRUE(IsFullyQualifiedPath("/srv/archive"));
        EXPECT_FALSE(IsFullyQualifiedPath("archive"));
        EXPECT_FALSE(IsFullyQualifiedPath("./archive"));
    } else {
        for (const char* good : {"C:\\Archive", "c:/Archive", "\\\\server\\share\\Archive", "D:\\"})
            EXPECT_TRUE(IsFullyQualifiedPath(good)) << good;
        // Each of these lacks a part that fixes the place. C:Archive depends on the current folder
        // of drive C, \Archive on the current drive, two bare backslashes name no server, and 1:
        // is not a drive letter.
        for (const char* bad : {"Archive", "C:Archive", "\\Archive", "\\\\", "..\\Archive", "1:\\x"})
            EXPECT_FALSE(IsFullyQualifiedPath(bad)) << bad;
    }
    EXPECT_FALSE(IsFullyQualifiedPath(""));
    EXPECT_FALSE(IsFullyQualifiedPath(nullptr));
}
