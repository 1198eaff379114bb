#include "uinames.h"

UINT KWItemDeletingMessage() {
    static UINT message = RegisterWindowMessageA("Item Deleting");
    return message;
}

UINT KWItemArchiveChangingMessage() {
    static UINT message = RegisterWindowMessageA("Item Archive Changing");
    return message;
}
