#include "commands.h"

#include <iterator>

#include "mainwindow.h"
#include "resources/resource.h"

namespace {
const KWCommandHandler HANDLERS[] = {
    {CMD_OPEN, [](CKWMainWindow& main) { main.Catalog().OpenSelected(); }, false},
    {CMD_OPEN_FOLDER, [](CKWMainWindow& main) { main.Catalog().OpenContainingFolder(); }, false},
    {CMD_COPY_TO, [](CKWMainWindow& main) { main.Catalog().CopySelectedTo(); }, false},
    {CMD_DELETE, [](CKWMainWindow& main) { main.Catalog().DeleteSelected(); }, true},
    {CMD_DELETE_VERSIONS, [](CKWMainWindow& main) { main.Catalog().DeleteVersionsOfSelected(); }, false},
    {CMD_PAGE_SETUP, [](CKWMainWindow& main) { main.Catalog().PageSetup(); }, false},
    {CMD_PRINT, [](CKWMainWindow& main) { main.Catalog().PrintSelected(); }, false},
    {CMD_PRINT_WINDOW, [](CKWMainWindow& main) { main.Catalog().PrintWindow(); }, false},
    {CMD_SETTINGS, [](CKWMainWindow& main) { main.Catalog().ShowSettingsSheet(); }, true},
    {CMD_EXIT, [](CKWMainWindow& main) { main.ConfirmExit(); }, false},
    {CMD_REFRESH, [](CKWMainWindow& main) { main.Refresh(); }, false},
    {CMD_HELP_TOPICS, [](CKWMainWindow& main) { main.ShowHelp(nullptr); }, true},
    {CMD_ABOUT, [](CKWMainWindow& main) { main.ShowAbout(); }, false},
};
}

const KWCommandHandler* FindCommandHandler(int32_t id) {
    for (const KWCommandHandler& handler : HANDLERS)
        if (handler.id == id) return &handler;
    return nullptr;
}
