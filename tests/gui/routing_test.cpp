// Where commands, keys, the context menu and the tree's notices go.
#include "keyinput.h"
#include "mainfixture.h"
#include "core/commandtable.h"
#include "resources/resource.h"
#include "support/testids.h"
#include "ui/uinames.h"
#include "ui/commands.h"

#include <algorithm>
#include <cstring>

// Sends window messages to the main window and its controls and checks what arrives behind them.
// The fixture supplies the window, a catalog that counts calls by operation name, and an engine
// that counts resets and lists the items it was told to forget. A typical test adds tree items,
// sends or posts a command, key, context menu request or registered message, and then reads those
// counters, the selection or the focus. GoogleTest builds a new fixture for each test, so counts
// do not carry over.
TEST_F(MainWindowTest, EachCatalogCommandReachesItsOperation) {
    struct Route { int command; const char* operation; };
    const Route routes[] = {
        {CMD_OPEN, "OpenSelected"},           {CMD_OPEN_FOLDER, "OpenContainingFolder"},
        {CMD_COPY_TO, "CopySelectedTo"},      {CMD_DELETE, "DeleteSelected"},
        {CMD_DELETE_VERSIONS, "DeleteVersionsOfSelected"}, {CMD_PAGE_SETUP, "PageSetup"},
        {CMD_PRINT, "PrintSelected"},         {CMD_PRINT_WINDOW, "PrintWindow"},
        {CMD_SETTINGS, "ShowSettingsSheet"},
    };
    for (const Route& r : routes) {
        std::map<std::string, int> before = catalog->calls;
        EXPECT_EQ(0, SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(r.command, 0), 0));
        // Indexing the copy inserts a zero for an operation not called yet. For the first route
        // the copy becomes {OpenSelected: 0} and the live count is put back from 1 to 0, so the
        // whole maps can be compared and a stray call of another operation shows.
        EXPECT_EQ(before[r.operation] + 1, catalog->calls[r.operation]) << r.operation;
        catalog->calls[r.operation] = before[r.operation];
        EXPECT_EQ(before, catalog->calls) << "only " << r.operation << " for command " << r.command;
    }
}

TEST_F(MainWindowTest, EveryCommandOfTheTableHasAHandlerAndOnlyThoseAreHandled) {
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    for (size_t i = 0; i < count; ++i) EXPECT_NE(nullptr, FindCommandHandler(commands[i].id)) << commands[i].id;
    // Zero, the tree's control id and the ids just below CMD_PAGE_SETUP and just above CMD_REFRESH
    // must be unknown to both lookups, which catches a range that is off by one.
    for (int32_t id : {0, IDC_TREE, CMD_PAGE_SETUP - 1, CMD_REFRESH + 1}) {
        EXPECT_TRUE(FindCommand(id) == nullptr && FindCommandHandler(id) == nullptr) << id;
    }
}

TEST_F(MainWindowTest, DeleteAndSettingsGiveTheFocusBackToTheTree) {
    for (int command : {CMD_DELETE, CMD_SETTINGS, CMD_HELP_TOPICS}) {
        // The focus starts on another control in each round; otherwise the tree could still hold
        // it from the round before and the check would prove nothing.
        SetFocus(app->HelpButton());
        ModalAnswerer noHelpHere(PressAll({IDOK}));  // no help file beside the test: the box says so
        SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        EXPECT_EQ(catalog->GetWindow(), GetFocus()) << "command " << command;
    }
}

TEST_F(MainWindowTest, ButtonsSendTheirCommands) {
    // BM_CLICK makes the button notify its parent before SendMessage returns, so the counts can be
    // read at once.
    SendMessageA(app->DeleteButton(), BM_CLICK, 0, 0);
    SendMessageA(app->SettingsButton(), BM_CLICK, 0, 0);
    EXPECT_EQ(1, catalog->calls["DeleteSelected"]);
    EXPECT_EQ(1, catalog->calls["ShowSettingsSheet"]);
    // A button's WM_COMMAND carries its control id, so an id equal to the command is enough to
    // route it.
    EXPECT_EQ(static_cast<int>(CMD_HELP_TOPICS), GetDlgCtrlID(app->HelpButton()));
}

TEST_F(MainWindowTest, F5RefreshesFromTheMainWindowAndFromTheTree) {
    for (HWND target : {app->hwnd, catalog->GetWindow()}) {
        int before = engine->thresholdResets;
        // Posted rather than sent, because a sent message goes straight to the window procedure
        // and would bypass the message loop.
        PostMessageA(target, WM_KEYDOWN, VK_F5, 1);
        PostMessageA(target, WM_KEYUP, VK_F5, KEY_RELEASE_LPARAM);
        RunLoopMessages();
        EXPECT_EQ(before + 1, engine->thresholdResets);
        // Both counters are running totals, so they stay equal only if each refresh does both
        // steps.
        EXPECT_EQ(engine->thresholdResets, engine->testTimesForgotten);
    }
    // Other keys are no command.
    PostMessageA(app->hwnd, WM_KEYDOWN, VK_F6, 1);
    RunLoopMessages();
    // Still the two resets from the loop above, one for each target window.
    EXPECT_EQ(2, engine->thresholdResets);
}

TEST_F(MainWindowTest, RefreshCommandResetsTheEngine) {
    SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(CMD_REFRESH, 0), 0);
    EXPECT_EQ(1, engine->thresholdResets);
    EXPECT_EQ(1, engine->testTimesForgotten);
}

TEST_F(MainWindowTest, UnknownCommandsGoToDefaultProcessing) {
    SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(KW_UNKNOWN_COMMAND, 0), 0);
    EXPECT_TRUE(catalog->calls.empty());
    EXPECT_EQ(0, engine->thresholdResets);
}

namespace {
// Gives the middle of the item's text in screen coordinates, as WM_CONTEXTMENU expects. The item
// must be visible, with its parents expanded, or the control has no rectangle for it. A text
// rectangle from (40, 16) to (100, 32) gives (70, 24) before the conversion.
POINT ScreenPointOf(HWND tree, HTREEITEM item) {
    RECT r = {};
    memcpy(&r, &item, sizeof item);  // the item goes in, its rectangle comes out
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &p);
    return p;
}
}

TEST_F(MainWindowTest, RightClickOnAnItemSelectsItAndShowsTheFileMenu) {
    HTREEITEM category = catalog->Add("Text Document", RECORD_CATEGORY);
    HTREEITEM other = catalog->Add("Word Document", RECORD_CATEGORY);
    HTREEITEM document = catalog->Add("report.doc", RECORD_DOCUMENT, other);
    SendMessageA(catalog->GetWindow(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(other));
    catalog->Select(category);
    POINT at = ScreenPointOf(catalog->GetWindow(), document);
    UINT copyState = 0;
    MenuCloser closer([&] {
        // Read while the menu is up, after the window has had its chance to update it.
        // GetMenuState answers all bits set for a missing entry, which would fail the grayed check
        // too.
        copyState = GetMenuState(Submenu(0), CMD_COPY_TO, MF_BYCOMMAND);
    });
    // The tree passes the request on to its parent, the main window.
    SendMessageA(catalog->GetWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(catalog->GetWindow()),
                 MAKELPARAM(at.x, at.y));
    // Needed beside the check of copyState, whose starting value of 0 would pass by itself if no
    // menu came up.
    EXPECT_TRUE(closer.Shown());
    EXPECT_EQ(document, catalog->Selected());
    EXPECT_EQ(0u, copyState & MF_GRAYED) << "the menu reflects the document now selected";
}

TEST_F(MainWindowTest, RightClickOnEmptySpaceShowsNothingAndKeepsTheSelection) {
    HTREEITEM category = catalog->Add("Text Document", RECORD_CATEGORY);
    catalog->Select(category);
    RECT client;
    GetClientRect(catalog->GetWindow(), &client);
    // Halfway across and four pixels above the bottom edge, which lies below the single row at the
    // top of the tree.
    POINT empty = {client.right / 2, client.bottom - 4};
    ClientToScreen(catalog->GetWindow(), &empty);
    MenuCloser closer(nullptr);
    SendMessageA(catalog->GetWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(catalog->GetWindow()),
                 MAKELPARAM(empty.x, empty.y));
    EXPECT_FALSE(closer.Shown());
    EXPECT_EQ(category, catalog->Selected());
}

TEST_F(MainWindowTest, ContextRequestsFromOtherWindowsShowNoMenu) {
    catalog->Add("Text Document", RECORD_CATEGORY);
    MenuCloser closer(nullptr);
    POINT at = {20, 20};
    ClientToScreen(app->HelpButton(), &at);
    // Sent to the main window with the Help button as its source, so the source has to be looked
    // at and not only the message.
    SendMessageA(app->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(app->HelpButton()), MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(closer.Shown());
}

TEST_F(MainWindowTest, DeletedTreeItemsAreForgottenByTheEngine) {
    HTREEITEM category = catalog->Add("Text Document", RECORD_CATEGORY);
    HTREEITEM document = catalog->Add("notes.txt", RECORD_DOCUMENT, category);
    SendMessageA(catalog->GetWindow(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(category));
    std::vector<KWTreeItem*> forgotten = engine->forgotten;
    // Deleting the category takes its child along, and the engine must hear of both. The order is
    // left open, so each item is searched for.
    ASSERT_EQ(2u, forgotten.size());
    EXPECT_NE(forgotten.end(), std::find(forgotten.begin(), forgotten.end(), reinterpret_cast<KWTreeItem*>(category)));
    EXPECT_NE(forgotten.end(), std::find(forgotten.begin(), forgotten.end(), reinterpret_cast<KWTreeItem*>(document)));
}

TEST_F(MainWindowTest, RegisteredNoticesReachForgetItem) {
    // This value points to no item, so the window and the engine may only pass it along and must
    // not read through it.
    KWTreeItem* item = reinterpret_cast<KWTreeItem*>(0x1234);
    EXPECT_NE(0u, KWItemDeletingMessage());
    // RegisterWindowMessage gives the same number for the same string, so sender and receiver
    // agree only while these exact names are kept.
    EXPECT_EQ(RegisterWindowMessageA("Item Deleting"), KWItemDeletingMessage());
    EXPECT_EQ(RegisterWindowMessageA("Item Archive Changing"), KWItemArchiveChangingMessage());
    SendMessageA(app->hwnd, KWItemDeletingMessage(), 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(app->hwnd, KWItemArchiveChangingMessage(), 0, reinterpret_cast<LPARAM>(item));
    ASSERT_EQ(2u, engine->forgotten.size());
    EXPECT_EQ(item, engine->forgotten[0]);
    EXPECT_EQ(item, engine->forgotten[1]);
}

TEST_F(MainWindowTest, ExpandingAnItemByItsButtonSelectsIt) {
    HTREEITEM first = catalog->Add("Text Document", RECORD_CATEGORY);
    HTREEITEM second = catalog->Add("Word Document", RECORD_CATEGORY);
    catalog->Add("report.doc", RECORD_DOCUMENT, second);
    catalog->Select(first);
    HWND tree = catalog->GetWindow();
    // Find the expand button of the second row by asking the tree what lies where.
    RECT row = {};
    memcpy(&row, &second, sizeof second);
    // FALSE asks for the whole line instead of the text alone, so the scan below also covers the
    // button to the left of the text.
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
    // An x of -1 means not found yet; the first point that hits the button ends the scan.
    POINT button = {-1, (row.top + row.bottom) / 2};
    for (int x = 0; x < row.right && button.x < 0; ++x) {
        TVHITTESTINFO hit = {};
        hit.pt = {x, button.y};
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == second && (hit.flags & TVHT_ONITEMBUTTON)) button.x = x;
    }
    ASSERT_GE(button.x, 0);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    // A tree control by itself toggles the item and leaves the selection alone, so the move from
    // the first item to the second is the window's doing.
    EXPECT_EQ(second, catalog->Selected());
}
