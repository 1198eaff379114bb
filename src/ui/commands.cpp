#include "commands.h"

#include "resources/resource.h"

const int KW_ITEM_COMMANDS[6] = {CMD_OPEN, CMD_OPEN_FOLDER, CMD_COPY_TO, CMD_DELETE, CMD_DELETE_VERSIONS, CMD_PRINT};

bool IsItemCommandEnabled(KWRecordKind kind, int command) {
    bool anyItem = kind == RECORD_CATEGORY || kind == RECORD_DOCUMENT || kind == RECORD_VERSION;
    bool documentOrVersion = kind == RECORD_DOCUMENT || kind == RECORD_VERSION;
    switch (command) {
    case CMD_OPEN:
    case CMD_OPEN_FOLDER:
    case CMD_DELETE:
        return anyItem;
    case CMD_COPY_TO:
    case CMD_DELETE_VERSIONS:
    case CMD_PRINT:
        // A category has nothing to copy, print or thin out.
        return documentOrVersion;
    default:
        return true;
    }
}
