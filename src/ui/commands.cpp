/*
 * Maps command ids to handlers through one constant table, which FindCommandHandler searches.
 * Handlers reach the catalog part or the main window through the CKWMainWindow they are given.
 */
#include "commands.h"

#include <iterator>

#include "mainwindow.h"
#include "resources/resource.h"

namespace {
// The item commands and Print Window act on the tree window: without one they do nothing.
template <void (CKWCatalogView::*command)()>
void OnTree(CKWMainWindow& main) {
    // The method is a template argument, so each instance is a plain function that fits the `run`
    // pointer.
    if (main.TreeWindow()) (main.Catalog().*command)();
}

// The last field is `focusesTree`. Entries written as lambdas skip the tree window test, so Page
// Setup and Settings also run without a tree; a lambda must capture nothing to convert to `run`.
const KWCommandHandler HANDLERS[] = {
    {CMD_OPEN, OnTree<&CKWCatalogView::OpenSelected>, false},
    {CMD_OPEN_FOLDER, OnTree<&CKWCatalogView::OpenContainingFolder>, false},
    {CMD_COPY_TO, OnTree<&CKWCatalogView::CopySelectedTo>, false},
    {CMD_DELETE, OnTree<&CKWCatalogView::DeleteSelected>, true},
    {CMD_DELETE_VERSIONS, OnTree<&CKWCatalogView::DeleteVersionsOfSelected>, false},
    {CMD_PAGE_SETUP, [](CKWMainWindow& main) { main.Catalog().PageSetup(); }, false},
    {CMD_PRINT, OnTree<&CKWCatalogView::PrintSelected>, false},
    {CMD_PRINT_WINDOW, OnTree<&CKWCatalogView::PrintWindow>, false},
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
