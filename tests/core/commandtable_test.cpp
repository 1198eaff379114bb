/*
 * Holds the command table against a second, hand-written list of what each command should show and
 * when it is enabled. Rows are matched by command number and not by position, so the list here may
 * stand in any order. The first test checks the table's own order and the lookup, the next the
 * texts and help pages, and the last the enabled states for the kind of item selected. A new
 * command needs a row in both places, because the sizes are compared.
 */
#include "core/commandtable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "base/strings.h"
#include "core/helpmap.h"
#include "resources/resource.h"
#include "support/testids.h"

namespace {
// Enabled with nothing, a category, a document, a version selected.
struct States { bool nothing, category, document, version; };
// The four values stand for nothing, category, document and version, in that order. Commands with
// ALWAYS are the ones that do not follow the selection.
const States ALWAYS = {true, true, true, true};
const States ANY_ITEM = {false, true, true, true};
const States DOCUMENT_OR_VERSION = {false, false, true, true};

struct Case {
    int32_t id;
    const char* status;
    const char* page;
    States states;
};
const Case CASES[] = {
    {CMD_PAGE_SETUP, "Changes the page layout for Print Window", "menu_pagesetup.htm", ALWAYS},
    {CMD_PRINT_WINDOW, "Prints the Keepwrite window", "menu_printwindow.htm", ALWAYS},
    {CMD_EXIT, "Closes the window and quits Keepwrite", "menu_exit.htm", ALWAYS},
    {CMD_SETTINGS, "Changes preference settings for an item or the entire application", "menu_settings.htm",
     ALWAYS},
    {CMD_HELP_TOPICS, "Lists Help topics", "menu_helptopics.htm", ALWAYS},
    {CMD_DELETE, "Deletes the selected item from Keepwrite", "menu_delete.htm", ANY_ITEM},
    {CMD_ABOUT, "Displays program information, version number, and copyright", "menu_about.htm", ALWAYS},
    {CMD_OPEN_FOLDER, "Opens the folder containing the selected item", "menu_openfolder.htm", ANY_ITEM},
    {CMD_DELETE_VERSIONS, "Allows you to choose one or more versions of the selected item to delete",
     "menu_deleteversions.htm", DOCUMENT_OR_VERSION},
    {CMD_COPY_TO, "Copies the selected item to a location you specify", "menu_copyto.htm", DOCUMENT_OR_VERSION},
    {CMD_OPEN, "Opens the selected item", "menu_open.htm", ANY_ITEM},
    {CMD_PRINT, "Prints the selected item", "menu_print.htm", DOCUMENT_OR_VERSION},
    {CMD_REFRESH, "Updates the stop-sign tracking status of all items", "menu_refresh.htm", ALWAYS},
};
}

TEST(CommandTable, EachCommandHasOneRowInIdOrderThatLookupFinds) {
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    ASSERT_EQ(std::size(CASES), count);
    // The comparison is strict, so a number used twice fails just like a wrong order.
    for (size_t i = 1; i < count; ++i) EXPECT_LT(commands[i - 1].id, commands[i].id) << i;
    for (size_t i = 0; i < count; ++i) {
        // Compares addresses: the lookup must give the row in the table itself, not an equal one
        // elsewhere.
        EXPECT_EQ(&commands[i], FindCommand(commands[i].id));
    }
    // Numbers below, above and next to real commands must find nothing rather than a neighbouring
    // row.
    for (int32_t id : {0, 1, CMD_PAGE_SETUP - 1, CMD_PRINT_WINDOW - 1, CMD_REFRESH + 1, KW_UNKNOWN_COMMAND}) {
        EXPECT_EQ(nullptr, FindCommand(id)) << id;
    }
}

TEST(CommandTable, StatusTextAndHelpPageOfEachCommand) {
    for (const Case& c : CASES) {
        const KWCommand* command = FindCommand(c.id);
        ASSERT_NE(nullptr, command) << c.id;
        // The status text is the string of the command's own number.
        EXPECT_EQ(c.id, command->statusText);
        EXPECT_EQ(std::string(c.status), KWLoadString(command->statusText)) << c.id;
        EXPECT_STREQ(c.page, command->helpPage) << c.id;
        // The page is reached a second way, through the command's help context, and both ways must
        // end at the same file.
        const KWHelpTopic* topic = FindHelpTopic(MenuHelpContext(c.id));
        ASSERT_NE(nullptr, topic) << c.id;
        EXPECT_STREQ(c.page, topic->file) << c.id;
        EXPECT_TRUE(topic->popup) << c.id;
    }
}

TEST(CommandTable, EnabledStatesFollowTheSelectedKind) {
    for (const Case& c : CASES) {
        const KWCommand* command = FindCommand(c.id);
        ASSERT_NE(nullptr, command) << c.id;
        // Indexed by the record kind below, so the order here must match the values of
        // RECORD_NONE, RECORD_CATEGORY, RECORD_DOCUMENT and RECORD_VERSION.
        const bool expected[] = {c.states.nothing, c.states.category, c.states.document, c.states.version};
        for (KWRecordKind kind : {RECORD_NONE, RECORD_CATEGORY, RECORD_DOCUMENT, RECORD_VERSION}) {
            EXPECT_EQ(expected[kind], IsCommandEnabled(*command, kind)) << c.id << " kind " << kind;
        }
        bool always = c.states.nothing && c.states.category && c.states.document && c.states.version;
        EXPECT_EQ(!always, FollowsSelection(*command)) << c.id;
        // A kind the catalog never reports enables only what does not follow the selection.
        for (int kind : {-1, 4, 7}) {
            // With such a kind CMD_EXIT stays enabled, while CMD_OPEN, which needs an item, does
            // not.
            EXPECT_EQ(always, IsCommandEnabled(*command, static_cast<KWRecordKind>(kind))) << c.id << " kind " << kind;
        }
    }
}
