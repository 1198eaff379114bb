/*
 * Keeps the fixed set of commands and answers lookups by number and questions about the selection.
 * FindCommand searches by halving, so the rows must stand in ascending order of their CMD_*
 * values, whatever their names suggest; nothing here sorts or checks them. IsCommandEnabled needs
 * no lookup: it works on a row the caller already holds.
 */
#include "core/commandtable.h"

#include <algorithm>
#include <iterator>

#include "resources/resource.h"

namespace {
// The status text of a command is the string of the same number.
constexpr KWCommand Row(int32_t id, const char* helpPage, uint32_t enabledFor) {
    return {id, id, helpPage, enabledFor};
}

const KWCommand COMMANDS[] = {
    Row(CMD_PAGE_SETUP, "menu_pagesetup.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_PRINT_WINDOW, "menu_printwindow.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_EXIT, "menu_exit.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_SETTINGS, "menu_settings.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_HELP_TOPICS, "menu_helptopics.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_DELETE, "menu_delete.htm", KW_FOR_ANY_ITEM),
    Row(CMD_ABOUT, "menu_about.htm", KW_FOR_ANY_SELECTION),
    Row(CMD_OPEN_FOLDER, "menu_openfolder.htm", KW_FOR_ANY_ITEM),
    // A category has nothing to copy, print or thin out.
    Row(CMD_DELETE_VERSIONS, "menu_deleteversions.htm", KW_FOR_DOCUMENT_OR_VERSION),
    Row(CMD_COPY_TO, "menu_copyto.htm", KW_FOR_DOCUMENT_OR_VERSION),
    Row(CMD_OPEN, "menu_open.htm", KW_FOR_ANY_ITEM),
    Row(CMD_PRINT, "menu_print.htm", KW_FOR_DOCUMENT_OR_VERSION),
    Row(CMD_REFRESH, "menu_refresh.htm", KW_FOR_ANY_SELECTION),
};
}

const KWCommand* CommandTable(size_t* count) {
    *count = std::size(COMMANDS);
    return COMMANDS;
}

const KWCommand* FindCommand(int32_t id) {
    const KWCommand* end = std::end(COMMANDS);
    const KWCommand* at = std::lower_bound(std::begin(COMMANDS), end, id,
        [](const KWCommand& command, int32_t wanted) { return command.id < wanted; });
    // The search stops at the first id not below the wanted one, which may be a greater id or the
    // end, so equality is still tested.
    return at != end && at->id == id ? at : nullptr;
}

bool IsCommandEnabled(const KWCommand& command, KWRecordKind kind) {
    if (!FollowsSelection(command)) return true;
    // The masks hold no bit for a kind above RECORD_VERSION, and a large value would shift past
    // the 32 bits.
    if (kind > RECORD_VERSION) return false;
    return (command.enabledFor & (1u << kind)) != 0;
}
