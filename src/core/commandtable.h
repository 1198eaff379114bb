// The commands of the menus, the buttons and the keys, one row each: what the
// status bar says, which help pop-up explains it and for which selections it is
// enabled. Portable: the window side binds a handler to each row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "catalog/records.h"


// The selection kinds a command is enabled for, one bit per kind.
enum : uint32_t {
    KW_FOR_NOTHING = 1u << RECORD_NONE,
    KW_FOR_CATEGORY = 1u << RECORD_CATEGORY,
    KW_FOR_DOCUMENT = 1u << RECORD_DOCUMENT,
    KW_FOR_VERSION = 1u << RECORD_VERSION,
    KW_FOR_DOCUMENT_OR_VERSION = KW_FOR_DOCUMENT | KW_FOR_VERSION,
    KW_FOR_ANY_ITEM = KW_FOR_CATEGORY | KW_FOR_DOCUMENT_OR_VERSION,
    // Whatever is selected: the command does not follow the selection.
    KW_FOR_ANY_SELECTION = KW_FOR_NOTHING | KW_FOR_ANY_ITEM,
};

struct KWCommand {
    int32_t id;           // CMD_* of resource.h
    int32_t statusText;   // string number
    const char* helpPage; // the page of its pop-up help
    uint32_t enabledFor;  // KW_FOR_*
};

// Every command, in id order.
const KWCommand* CommandTable(size_t* count);
// The row of `id`, or null when no command has it.
const KWCommand* FindCommand(int32_t id);

// Whether the command's state follows the selection.
inline bool FollowsSelection(const KWCommand& command) { return command.enabledFor != KW_FOR_ANY_SELECTION; }
// Whether the command is enabled with a selection of `kind`.
bool IsCommandEnabled(const KWCommand& command, KWRecordKind kind);
