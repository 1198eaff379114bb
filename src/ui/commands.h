// The window side of the command table: the handler of each command.
#pragma once
#include <cstdint>

class CKWMainWindow;

struct KWCommandHandler {
    int32_t id;                      // a row of the command table
    void (*run)(CKWMainWindow& main);
    // The tree gets the focus back afterwards (a dialog or the help took it).
    bool focusesTree;
};

// The handler of command `id`, or null when the main window does not handle it.
const KWCommandHandler* FindCommandHandler(int32_t id);
