// The menu bar as the running main window has it: texts, separators, status
// texts, and the File menu's states by selection.
#include "keyinput.h"
#include "mainfixture.h"
#include "core/commandtable.h"
#include "resources/resource.h"
#include "ui/messages.h"
#include "ui/help.h"
#include "ui/helpviewer.h"
#include "ui/uinames.h"

#include <vector>

namespace {
// One expected row of a menu. The text is what the menu holds, with the ampersand of the access
// key and any blanks that set off a shortcut.
struct Item {
    int command;  // 0: a separator
    const char* text;
};

// The order counts: a row's index is the position looked up in the real menu, separators included.
const Item FILE_ITEMS[] = {
    {CMD_OPEN, "&Open"},
    {CMD_OPEN_FOLDER, "Open Conta&ining Folder"},
    {CMD_COPY_TO, "Copy &To..."},
    {0, ""},
    {CMD_DELETE, "&Delete                         Del"},
    {CMD_DELETE_VERSIONS, "Delete &Versions..."},
    {0, ""},
    {CMD_PAGE_SETUP, "Page Set&up..."},
    {CMD_PRINT, "&Print..."},
    {CMD_PRINT_WINDOW, "Print &Window..."},
    {0, ""},
    {CMD_SETTINGS, "S&ettings..."},
    {0, ""},
    {CMD_EXIT, "E&xit"},
};
const Item VIEW_ITEMS[] = {
    {CMD_REFRESH, "&Refresh      F5"},
};
const Item HELP_ITEMS[] = {
    {CMD_HELP_TOPICS, "&Help Topics            F1"},
    {CMD_ABOUT, "&About Keepwrite..."},
};

// One expected menu of the bar. The count is stored because the pointer no longer knows the size
// of its array.
struct Menu {
    const char* title;
    const Item* items;
    size_t count;
};
// In the order of the bar, so that Submenu(0) is File and Submenu(1) is View in the tests below.
const Menu MENUS[] = {
    {"&File", FILE_ITEMS, sizeof FILE_ITEMS / sizeof FILE_ITEMS[0]},
    {"&View", VIEW_ITEMS, sizeof VIEW_ITEMS / sizeof VIEW_ITEMS[0]},
    {"&Help", HELP_ITEMS, sizeof HELP_ITEMS / sizeof HELP_ITEMS[0]},
};
const int MENU_COUNT = sizeof MENUS / sizeof MENUS[0];
}

// Walks the expected tables and the real menus side by side by position. The counts are asserted
// first and include separators, so an added or missing item is reported as such and not as a run
// of shifted texts.
TEST_F(MainWindowTest, MenuBarHasTheItemsTextsAndSeparatorsInOrder) {
    ASSERT_EQ(MENU_COUNT, GetMenuItemCount(Bar()));
    for (int m = 0; m < MENU_COUNT; ++m) {
        EXPECT_EQ(MENUS[m].title, MenuText(Bar(), m));
        HMENU menu = Submenu(m);
        ASSERT_EQ(static_cast<int>(MENUS[m].count), GetMenuItemCount(menu)) << MENUS[m].title;
        for (size_t i = 0; i < MENUS[m].count; ++i) {
            const Item& item = MENUS[m].items[i];
            int position = static_cast<int>(i);
            // A separator has no command or text to compare, so only its type is checked.
            if (item.command == 0) {
                EXPECT_TRUE(GetMenuState(menu, position, MF_BYPOSITION) & MF_SEPARATOR) << "position " << i;
                continue;
            }
            EXPECT_EQ(static_cast<UINT>(item.command), GetMenuItemID(menu, position)) << item.text;
            EXPECT_EQ(item.text, MenuText(menu, position)) << MENUS[m].title << " position " << i;
            EXPECT_NE(nullptr, FindCommand(item.command)) << item.text << " has no row in the command table";
        }
    }
}

// Sends WM_MENUSELECT by hand, without opening a menu: the item's command in the low word, its
// flags in the high word and the menu's handle in lParam.
TEST_F(MainWindowTest, HighlightingAnItemShowsItsStatusTextAndTitlesClearIt) {
    for (int m = 0; m < MENU_COUNT; ++m) {
        for (size_t i = 0; i < MENUS[m].count; ++i) {
            const Item& item = MENUS[m].items[i];
            if (item.command == 0) continue;
            const KWCommand* command = FindCommand(item.command);
            ASSERT_NE(nullptr, command) << item.text;
            SendMessageA(app->hwnd, WM_MENUSELECT, MAKEWPARAM(item.command, MF_STRING | MF_HILITE),
                         reinterpret_cast<LPARAM>(Submenu(m)));
            EXPECT_EQ(LoadText(Instance(), command->statusText), StatusText()) << item.text;
            // Checked separately, because a text that failed to load would be empty on both sides
            // and still compare equal.
            EXPECT_FALSE(StatusText().empty()) << item.text;
        }
    }
    // With MF_POPUP the low word is the position of a submenu and not a command, so a title has no
    // status text and the previous one must go.
    SendMessageA(app->hwnd, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(Bar()));
    EXPECT_EQ("", StatusText());
    // Puts a text back in the status bar, so that the closing message below has something to
    // clear.
    SendMessageA(app->hwnd, WM_MENUSELECT, MAKEWPARAM(CMD_EXIT, MF_STRING | MF_HILITE),
                 reinterpret_cast<LPARAM>(Submenu(0)));
    SendMessageA(app->hwnd, WM_MENUSELECT, MAKEWPARAM(0, KW_MENU_CLOSED_FLAGS), 0);
    EXPECT_EQ("", StatusText());
}

TEST_F(MainWindowTest, OpeningTheFileMenuHighlightsOpenWithItsStatusText) {
    std::string shown;
    {
        // The look runs from a timer inside the menu's own loop, while Open is still highlighted,
        // and the menu is ended right after it.
        MenuCloser closer([&] {
            shown = StatusText();
        });
        // The keyboard way into the menu bar: the File menu opens with Open highlighted.
        PostMessageA(app->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 'f');
        // The menu loop runs inside the dispatch of the posted message, so the condition is tested
        // again only once the menu has closed.
        PumpUntil([&] { return closer.Shown(); });
        EXPECT_TRUE(closer.Shown());
    }
    EXPECT_EQ("Opens the selected item", shown);
    PumpWaiting();
    EXPECT_EQ("", StatusText());
}

// The expected grey state comes from the command table's own rule for the kind of record selected,
// so this test checks that the menu applies the rule, not which commands the rule allows.
TEST_F(MainWindowTest, FileMenuStatesFollowTheSelectedKind) {
    HTREEITEM category = catalog->Add("Text Document", RECORD_CATEGORY);
    HTREEITEM document = catalog->Add("notes.txt", RECORD_DOCUMENT, category);
    HTREEITEM version = catalog->Add("notes.txt  - Monday", RECORD_VERSION, document);
    // Open first: an item that expands becomes the selection.
    for (HTREEITEM parent : {category, document})
        SendMessageA(catalog->GetWindow(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    struct Case {
        HTREEITEM select;
        KWRecordKind kind;
    };
    // Each selection with the kind the catalog must report for it, starting with nothing selected.
    const Case cases[] = {{nullptr, RECORD_NONE}, {category, RECORD_CATEGORY},
                          {document, RECORD_DOCUMENT}, {version, RECORD_VERSION}};
    HMENU file = Submenu(0);
    for (const Case& c : cases) {
        catalog->Select(c.select);
        // The message Windows sends before a popup opens; the FALSE in the high word says that it
        // is not the system menu.
        SendMessageA(app->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, FALSE));
        ASSERT_EQ(c.kind, catalog->GetSelectionKind());
        for (const Item& item : FILE_ITEMS) {
            if (item.command == 0) continue;
            const KWCommand* command = FindCommand(item.command);
            ASSERT_NE(nullptr, command) << item.text;
            EXPECT_EQ(!IsCommandEnabled(*command, c.kind),
                      (GetMenuState(file, item.command, MF_BYCOMMAND) & MF_GRAYED) != 0)
                << "kind " << c.kind << " command " << item.command;
        }
    }
}

TEST_F(MainWindowTest, OnlyTheFileMenuFollowsTheSelection) {
    catalog->Select(nullptr);
    HMENU file = Submenu(0);
    // Enabled by hand while nothing is selected, so that an update of the File menu that should
    // not happen would show as a grey item.
    EnableMenuItem(file, CMD_OPEN, MF_BYCOMMAND | MF_ENABLED);
    // The system menu and the other menus leave the File menu as it is.
    SendMessageA(app->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, TRUE));
    // The View menu, at position 1 of the bar and not flagged as the system menu.
    SendMessageA(app->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Submenu(1)), MAKELPARAM(1, FALSE));
    EXPECT_EQ(0u, GetMenuState(file, CMD_OPEN, MF_BYCOMMAND) & MF_GRAYED);
}

// Runs its tests on a window whose catalog came up without a tree. The answerer lives only as long
// as SetUp, so a test that expects a box of its own can make another.
class WindowWithoutCatalogTest : public MainWindowTest {
protected:
    void SetUp() override {
        // The catalog cannot be read; the warning is declined, so no sheet opens.
        ModalAnswerer answer(PressAll({IDCANCEL}));
        Open(false);
    }
};

// The two lists together cover all ten commands of the File menu: seven that are grey without a
// catalog and three that work without one.
TEST_F(WindowWithoutCatalogTest, PrintWindowIsGreyForGoodAndItemCommandsToo) {
    HMENU file = Submenu(0);
    SendMessageA(app->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, FALSE));
    for (int command : {CMD_PRINT_WINDOW, CMD_OPEN, CMD_OPEN_FOLDER, CMD_COPY_TO, CMD_DELETE, CMD_DELETE_VERSIONS,
                        CMD_PRINT})
        EXPECT_TRUE(GetMenuState(file, command, MF_BYCOMMAND) & MF_GRAYED) << "command " << command;
    for (int command : {CMD_PAGE_SETUP, CMD_SETTINGS, CMD_EXIT})
        EXPECT_EQ(0u, GetMenuState(file, command, MF_BYCOMMAND) & MF_GRAYED) << "command " << command;
}

// F1 on a highlighted menu item shows that item's pop-up, and nothing else:
// the key press does not go on to ask for the contents once the menu is closed.
TEST_F(MainWindowTest, F1InTheFileMenuShowsOnlyTheItemsPopUp) {
    SetHelpDirectory(BuiltProgramFolder().c_str());
    // Set to 0 here and 1 in the next test; both set -1 again at the end, because the setting
    // outlives the test.
    SetHtmlHelpShowsPages(0);
    std::vector<std::string> opened;
    // Records the pages that help would open. The function holds a reference to a local vector, so
    // it has to be taken out again before the test returns; the checks in between are EXPECTs,
    // which let the test run on to that point.
    SetHelpPageOpener([&](HWND, const char* path) {
        opened.push_back(path);
        return true;
    });
    ModalAnswerer noBox(PressAll({IDOK}), 5000);
    SetForegroundWindow(app->hwnd);
    SetFocus(catalog->GetWindow());
    bool released = false;
    {
        // Presses F1 once the menu is up; a menu still open at the deadline is closed.
        MenuDriver driver([] { return TypeKey(VK_F1); }, false, 0);
        // The keyboard way into the File menu: Open is highlighted.
        PostMessageA(app->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 'f');
        // Waits for the release of F1, which comes after the press, and sends every message
        // through the main loop's dispatch with the accelerators. A press left over from the menu
        // would be taken for a help request there and show up in `opened`.
        PumpUntil([&] { return released; }, 10000, [&](MSG& msg) {
            if (IsKeyRelease(msg, VK_F1)) released = true;
            DispatchLoopMessage(*app, accelerators, msg);
        });
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_TRUE(released);
    RunLoopMessages();
    HWND popup = HelpPopupWindow();
    EXPECT_NE(nullptr, popup);
    // The message after the check is built only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(opened.empty()) << opened.front();
    EXPECT_EQ(0, noBox.Count());
    if (popup) SaveWindowShot(GetDesktopWindow(), "menu-f1-popup");
    app->CloseHelp();
    ::CloseHelp();
    SetHelpPageOpener(nullptr);
    SetHtmlHelpShowsPages(-1);
}

// Help Topics opens the viewer in front of the main window, which keeps the
// tree as the control to come back to.
TEST_F(MainWindowTest, HelpTopicsBringsTheViewerToTheFront) {
    std::string folder = BuiltProgramFolder();
    // The folder's name ends in a backslash, so the file name can be added directly.
    if (GetFileAttributesA((folder + "Keepwrt.chm").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "built without chmcmd";
    SetHelpDirectory(folder.c_str());
    // Where the HTML engine draws the pages; Wine's is switched off in the tests.
    SetHtmlHelpShowsPages(1);
    ModalAnswerer noBox(PressAll({IDOK}), 5000);
    SetForegroundWindow(app->hwnd);
    // Once from the Help button and once from the tree. The viewer is not closed in between, so
    // the second round covers one that is already open.
    for (HWND from : {app->HelpButton(), catalog->GetWindow()}) {
        // Brings the main window forward again; otherwise the viewer from the first round could
        // still be in front and the check would prove nothing.
        SetForegroundWindow(app->hwnd);
        SetFocus(from);
        SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(CMD_HELP_TOPICS, 0), 0);
        RunLoopMessages();
        HWND viewer = FindWindowA(nullptr, "Keepwrite Help");
        ASSERT_NE(nullptr, viewer);
        EXPECT_EQ(viewer, GetForegroundWindow());
        SaveWindowShot(GetDesktopWindow(), "help-topics-front");
    }
    EXPECT_EQ(0, noBox.Count());
    app->CloseHelp();
    SetHtmlHelpShowsPages(-1);
}
