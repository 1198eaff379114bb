// Which File menu commands a selection allows.
#pragma once
#include "catalog/records.h"

// The six commands whose state follows the selection, in menu order.
extern const int KW_ITEM_COMMANDS[6];

// Whether `command` is available with a selection of `kind`. Commands that
// do not depend on the selection are always available.
bool IsItemCommandEnabled(KWRecordKind kind, int command);
