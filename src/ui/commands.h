// Which File menu commands a selection allows.
#pragma once

// The six commands whose state follows the selection, in menu order.
extern const int KW_ITEM_COMMANDS[6];

// Whether `command` is available with a selection of `kind` (0 nothing,
// 1 category, 2 document, 3 version). Commands that do not depend on the
// selection are always available.
bool IsItemCommandEnabled(int kind, int command);
