// The portable string table: one text per number, commands' status texts
// under the commands' own numbers.
#include "base/strings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "resources/kwstrings.h"

namespace {
// Each macro turns one table row into its number and a comma, so both tables join into a single
// initialiser list.
#define KW_NUMBER_OF_STRING(name, number, text) number,
#define KW_NUMBER_OF_COMMAND(command, text) command,
const std::vector<int> kNumbers = {KW_STRING_TABLE(KW_NUMBER_OF_STRING) KW_COMMAND_STRING_TABLE(KW_NUMBER_OF_COMMAND)};
#undef KW_NUMBER_OF_STRING
#undef KW_NUMBER_OF_COMMAND
}

TEST(StringTable, NoTwoEntriesShareANumber) {
    // A set drops duplicates, so the sizes agree only if no number repeats, within one table or
    // between the two.
    EXPECT_EQ(std::set<int>(kNumbers.begin(), kNumbers.end()).size(), kNumbers.size());
}

TEST(StringTable, TextsByNameAndByCommand) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {IDS_WINDOW_TITLE, "Keepwrite"},
        {IDS_CATALOG_FILE, "Keepwrt.kwl"},
        {IDS_CONFIRM_DELETE_VERSIONS_CAPTION, "Keepwrite - Confirm Delete"},
        {IDS_OWNER_OTHER, "another program"},
        {CMD_EXIT, "Closes the window and quits Keepwrite"},
        {CMD_REFRESH, "Updates the stop-sign tracking status of all items"},
        {CMD_EXIT + 1, ""},  // between two commands: no string
    };
    // EXPECT_STREQ tells a null pointer from an empty text, so an unknown number must answer ""
    // and not null.
    for (const Case& c : cases) EXPECT_STREQ(c.text, KWLoadString(c.id)) << c.id;
}
