#include "uinames.h"

// Registered once per process: the system answers every caller of the same
// name with the same number, so the first answer is kept.
UINT KWItemDeletingMessage() {
    static UINT message = RegisterWindowMessageA("Item Deleting");
    return message;
}

UINT KWItemArchiveChangingMessage() {
    static UINT message = RegisterWindowMessageA("Item Archive Changing");
    return message;
}
