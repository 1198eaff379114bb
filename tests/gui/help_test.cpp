/*
 * Drives the help and the About box inside the test process and checks what a user would see. The
 * HelpGui fixture gives each test a visible owner window; a test then asks for help through
 * ShowHelp, a field-help call or the messages Windows would send. A call that opens a modal box
 * returns only once the box closes, so a ModalAnswerer is set up first, to look at the box and
 * dismiss it. TearDown resets the page opener and the HTML engine setting but not the help
 * directory, so a test that asks for help sets that directory first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "helpdriver.h"
#include "support/fsfixture.h"
#include "resources/dialogs_ids.h"
#include "resources/resource.h"
#include "core/commandtable.h"
#include "core/helpmap.h"
#include "ui/about.h"
#include "ui/help.h"
#include "ui/helpviewer.h"
#include "ui/uinames.h"

#include <vector>

namespace {
// Compared whole with the text in the message box, so a change of wording in the program shows
// here.
const char NO_HELP_TEXT[] = "Keepwrite Help could not be opened.";

// A text shorter than `start`, an empty one included, compares unequal and gives false.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The menu item whose help the owner's dialog procedure, which gets no pointer
// of ours, was last asked for.
int menuHelpAsked = 0;

// Goes by title and visibility, so a hidden viewer does not count. TRUE keeps EnumWindows going;
// FALSE would stop it at the first window.
BOOL CALLBACK CountViewer(HWND window, LPARAM count) {
    if (IsWindowVisible(window) && WindowText(window) == "Keepwrite Help") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The help viewer's windows of this process.
int ViewerWindows() {
    int count = 0;
    EnumWindows(CountViewer, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The main window's part: a help request from its menu goes to the help service.
INT_PTR CALLBACK MenuOwnerProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    // FALSE leaves the other messages to the default dialog handling.
    if (message != WM_HELP) return FALSE;
    const HELPINFO* request = reinterpret_cast<const HELPINFO*>(lParam);
    if (request->iContextType == HELPINFO_MENUITEM) menuHelpAsked = request->iCtrlId;
    ShowHelp(window, request);
    return TRUE;
}

// Hands every message to the field help first; what it does not take gets FALSE and so the default
// dialog handling.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleFieldHelpMessage(page, message, wParam, lParam) ? TRUE : FALSE;
}

// What the help tests share: an owner window, an empty folder and the build's folder for each
// test. The page with controls exists only in the tests that call MakePage.
class HelpGui : public ::testing::Test {
protected:
    void SetUp() override {
        instance = GetModuleHandleA(nullptr);
        // Made straight from the dialog class, so it has no dialog procedure until a test stores
        // one in DWLP_DLGPROC.
        owner = CreateWindowExA(0, KW_DIALOG_CLASS, "Help test", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 40, 300,
                                200, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(nullptr, owner);
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        emptyFolder = MakeFreshFolder(temp);
        ASSERT_FALSE(emptyFolder.empty());
        // Both folders end in a backslash, because file names are joined to them as they are.
        emptyFolder += "\\";
        builtFolder = BuiltProgramFolder();
    }

    // Runs even when SetUp failed, so `page` may be null here. The opener has to go because the
    // one a test installs refers to that test's local variables. The page goes before its owner,
    // since destroying an owner destroys the windows it owns. RemoveDirectoryA removes only an
    // empty folder, so nothing may be left in it.
    void TearDown() override {
        CloseHelp();
        SetHelpPageOpener(nullptr);
        SetHtmlHelpShowsPages(-1);
        if (page) DestroyWindow(page);
        DestroyWindow(owner);
        RemoveDirectoryA(emptyFolder.c_str());
    }

    // A page like the settings pages: an unnumbered label, the edit it
    // describes, a disabled edit and a More Info button.
    void MakePage() {
        page = CreateWindowExA(WS_EX_CONTROLPARENT, KW_DIALOG_CLASS, "Field help test",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 150, 380, 160, owner, nullptr, instance,
                               nullptr);
        ASSERT_NE(nullptr, page);
        // Set after creation, so PageProc sees none of the messages sent while the window is made.
        SetWindowLongPtrA(page, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(PageProc));
        // The order of creation matters: the label has no number of its own, and its help is
        // expected to be that of the control made right after it.
        label = Child("Static", "Max # of versions to be saved:", HELP_NO_IDENTIFIER, 10, 14, 170, 20, 0);
        maxVersions = Child("Edit", "10", IDC_MAX_VERSIONS, 190, 10, 60, 24, WS_BORDER | WS_TABSTOP);
        // Disabled, so Windows sends it no mouse input; the page hears of a click over it instead.
        interval = Child("Edit", "5", IDC_INTERVAL, 190, 44, 60, 24, WS_BORDER | WS_DISABLED);
        moreInfo = Child("Button", "More Info", IDC_MORE_INFO, 10, 80, 90, 26, BS_PUSHBUTTON | WS_TABSTOP);
        SendMessageA(page, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        UpdateWindow(page);
    }

    // Needs `page` to exist, as it becomes the parent. For a child window the menu argument of
    // CreateWindowExA carries the control's number.
    HWND Child(const char* kind, const char* text, int id, int x, int y, int w, int h, DWORD style) {
        HWND child = CreateWindowExA(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return child;
    }

    // The request Windows sends with WM_HELP for F1 on a control. The mouse position stays zero,
    // so help that appears beside the control must have been placed by the control's own position.
    static HELPINFO WindowRequest(HWND control) {
        HELPINFO request = {};
        request.cbSize = sizeof request;
        request.iContextType = HELPINFO_WINDOW;
        request.iCtrlId = GetDlgCtrlID(control);
        request.hItemHandle = control;
        return request;
    }

    // In screen coordinates, which is what SetCursorPos takes.
    static POINT CentreOf(HWND window) {
        RECT area;
        GetWindowRect(window, &area);
        return POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    }

    HINSTANCE instance = nullptr;
    HWND owner = nullptr;
    // Null until MakePage. The controls are destroyed with the page, so only the page needs
    // destroying.
    HWND page = nullptr, label = nullptr, maxVersions = nullptr, interval = nullptr, moreInfo = nullptr;
    std::string emptyFolder, builtFolder;
};

TEST_F(HelpGui, AboutBoxTakesThePictureSizeDrawsItAndClosesOnAClickOrEsc) {
    // A size of 0 by 0 without LR_DEFAULTSIZE loads the picture in its own size. The test owns
    // this copy and deletes it at the end.
    HBITMAP picture = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_ABOUT), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(nullptr, picture);
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    EXPECT_EQ(546, info.bmWidth);
    EXPECT_EQ(394, info.bmHeight);

    struct Closer { const char* what; UINT message; WPARAM wParam; } closers[] = {
        {"left click", WM_LBUTTONUP, 0}, {"right click", WM_RBUTTONUP, 0}, {"Esc", WM_KEYDOWN, VK_ESCAPE},
    };
    for (const Closer& closer : closers) {
        RECT client = {}, frame = {};
        bool textHidden = false, samePixels = true;
        // The callback runs while RunAboutBox is still inside its modal loop. It only measures and
        // stores; the checks follow once the box has closed.
        ModalAnswerer watch("About Keepwrite", [&](HWND box) {
            GetClientRect(box, &client);
            GetWindowRect(box, &frame);
            textHidden = !IsWindowVisible(GetDlgItem(box, IDC_ABOUT_TEXT));
            // What erasing the background draws, against the picture itself.
            HDC screen = GetDC(box);
            // Erasing into a memory bitmap keeps other windows on the screen out of the
            // comparison. The canvas is made from the screen's context, because a new memory
            // context holds a monochrome bitmap and would give a canvas without colours.
            HDC drawn = CreateCompatibleDC(screen), original = CreateCompatibleDC(screen);
            HBITMAP canvas = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
            HGDIOBJ oldCanvas = SelectObject(drawn, canvas), oldPicture = SelectObject(original, picture);
            SendMessageA(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(drawn), 0);
            // Two opposite corners and a point inside: for 546 by 394 these are (0,0), (273,131)
            // and (545,393). A picture that is shifted or cut off should differ at one of them.
            for (POINT p : {POINT{0, 0}, POINT{info.bmWidth / 2, info.bmHeight / 3}, POINT{info.bmWidth - 1, info.bmHeight - 1}})
                samePixels = samePixels && GetPixel(drawn, p.x, p.y) == GetPixel(original, p.x, p.y);
            // A bitmap still selected into a context cannot be deleted, and `picture` must be free
            // to be selected again in the next round.
            SelectObject(drawn, oldCanvas);
            SelectObject(original, oldPicture);
            DeleteObject(canvas);
            DeleteDC(drawn);
            DeleteDC(original);
            ReleaseDC(box, screen);
            // One picture is enough, so only the left-click round saves it. UpdateWindow makes the
            // box paint first.
            if (closer.message == WM_LBUTTONUP) {
                UpdateWindow(box);
                SaveWindowPicture(box, "about");
            }
            // Posted rather than sent, so the box handles it from its own message loop and not
            // inside this callback.
            PostMessageA(box, closer.message, closer.wParam, MAKELPARAM(200, 150));
        });
        INT_PTR result = RunAboutBox(instance, owner);
        EXPECT_TRUE(watch.Seen()) << closer.what;
        EXPECT_FALSE(watch.TimedOut()) << closer.what;
        EXPECT_EQ(IDCANCEL, result) << closer.what;
        EXPECT_EQ(info.bmWidth, client.right) << closer.what;
        EXPECT_EQ(info.bmHeight, client.bottom) << closer.what;
        EXPECT_TRUE(textHidden) << closer.what;
        EXPECT_TRUE(samePixels) << closer.what;
        RECT desktop;
        GetWindowRect(GetDesktopWindow(), &desktop);
        // Comparing the sums of the edges compares the centres without halving. One pixel is
        // allowed for odd sizes: a frame 547 wide on a desktop of 1024 may run from 238 to 785,
        // which gives 1023 against 1024.
        EXPECT_LE(std::abs((frame.left + frame.right) - (desktop.left + desktop.right)), 1) << closer.what;
        EXPECT_LE(std::abs((frame.top + frame.bottom) - (desktop.top + desktop.bottom)), 1) << closer.what;
    }
    DeleteObject(picture);
}

TEST_F(HelpGui, WithoutAViewerHelpRequestsSayHelpCouldNotBeOpenedAndFieldHelpStaysSilent) {
    // No help files are here, so each request has to fail.
    SetHelpDirectory(emptyFolder.c_str());
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, CMD_EXIT, "E&xit");
    HELPINFO menuItem = {sizeof(HELPINFO), HELPINFO_MENUITEM, CMD_EXIT, menu, 0, {300, 200}};
    HELPINFO moreInfoRequest = MoreInfoRequest(HELP_DOCUMENT_SETTINGS);
    // A null request asks for the help contents, as the Help Topics command does.
    struct Case { const char* what; const HELPINFO* request; } cases[] = {
        {"Help Topics", nullptr}, {"More Info", &moreInfoRequest}, {"F1 on Exit", &menuItem},
    };
    for (const Case& c : cases) {
        std::string text;
        HWND boxOwner = nullptr;
        ModalAnswerer watch("Keepwrite", [&](HWND box) {
            text = StaticText(box);
            boxOwner = GetWindow(box, GW_OWNER);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        EXPECT_FALSE(ShowHelp(owner, c.request)) << c.what;
        EXPECT_TRUE(watch.Seen()) << c.what;
        EXPECT_FALSE(watch.TimedOut()) << c.what;
        EXPECT_EQ(NO_HELP_TEXT, text) << c.what;
        // The message must belong to the window that asked, so that it blocks that window and
        // stays in front of it.
        EXPECT_EQ(owner, boxOwner) << c.what;
        EXPECT_EQ(nullptr, HelpPopupWindow()) << c.what;
    }
    DestroyMenu(menu);

    MakePage();
    // Nothing should appear here. If a box does, it is answered, so the test fails instead of
    // waiting for a user.
    ModalAnswerer watch("Keepwrite", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
    HELPINFO f1 = WindowRequest(maxVersions);
    ShowFieldHelp(&f1);
    ShowFieldContextHelp(label, POINT{1, 1});
    EXPECT_FALSE(watch.Seen());
    EXPECT_EQ(nullptr, HelpPopupWindow());
}

TEST_F(HelpGui, CompiledHelpShowsContentsAndTopicsInOneViewerThatClosesAtShutDown) {
    // The compiled help is made only where its compiler was found, so its absence skips the test
    // and does not fail it.
    if (GetFileAttributesA((builtFolder + "Keepwrt.chm").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "built without chmcmd";
    SetHelpDirectory(builtFolder.c_str());
    // Where the HTML engine draws the pages; Wine's is switched off in the tests.
    SetHtmlHelpShowsPages(1);
    ModalAnswerer noBox("Keepwrite", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
    EXPECT_TRUE(ShowHelp(owner, nullptr));
    // Asked twice on purpose: the second request and the topic after it must reuse the first
    // viewer, which the count of 1 below checks.
    EXPECT_TRUE(ShowHelp(owner, nullptr));
    HELPINFO moreInfo = MoreInfoRequest(HELP_VOLUME_FULL);
    EXPECT_TRUE(ShowHelp(owner, &moreInfo));
    EXPECT_FALSE(noBox.Seen());
    EXPECT_EQ(1, ViewerWindows());
    HWND viewer = FindWindowA(nullptr, "Keepwrite Help");
    EXPECT_EQ(viewer, GetForegroundWindow()) << "in front of the window it was opened from";
    UpdateWindow(viewer);
    SaveWindowPicture(viewer, "viewer");

    CloseHelp();
    // The viewer may need messages to finish closing, so the test pumps them instead of counting
    // at once.
    EXPECT_TRUE(PumpUntil([] { return ViewerWindows() == 0; }));
}

// Without an HTML engine HTML Help would open a blank window: the pages of
// the help folder open in the user's browser instead, and pop-ups stay pop-ups.
TEST_F(HelpGui, WithoutTheHtmlEngineThePagesOpenInTheBrowser) {
    SetHelpDirectory(builtFolder.c_str());
    SetHtmlHelpShowsPages(0);
    struct Opened { HWND owner; std::string path; };
    std::vector<Opened> opened;
    bool browserTakes = true;
    // Takes the browser's place: it notes who asked and for which page, and `browserTakes` decides
    // whether the page counts as opened.
    SetHelpPageOpener([&](HWND by, const char* path) {
        opened.push_back(Opened{by, path});
        return browserTakes;
    });
    HELPINFO generalSettings = MoreInfoRequest(HELP_GLOBAL_SETTINGS), volumeFull = MoreInfoRequest(HELP_VOLUME_FULL);
    // The expected file names come from the topic table itself, so renaming a page there needs no
    // change here.
    struct Case { const char* what; const HELPINFO* request; std::string page; } cases[] = {
        {"Help Topics", nullptr, HELP_CONTENTS_FILE},
        {"More Info of the Global Settings page", &generalSettings, FindHelpTopic(HELP_GLOBAL_SETTINGS)->file},
        {"More Info of the Archive Volume Full dialog", &volumeFull, FindHelpTopic(HELP_VOLUME_FULL)->file},
    };
    for (const Case& c : cases) {
        opened.clear();
        ModalAnswerer noBox("Keepwrite", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
        EXPECT_TRUE(ShowHelp(owner, c.request)) << c.what;
        EXPECT_FALSE(noBox.Seen()) << c.what;
        ASSERT_EQ(1u, opened.size()) << c.what;
        EXPECT_EQ(builtFolder + "help\\" + c.page, opened[0].path) << c.what;
        EXPECT_EQ(owner, opened[0].owner) << c.what;
        EXPECT_EQ(0, ViewerWindows()) << c.what;
    }

    // A pop-up topic is still a pop-up of its own: every command's.
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    for (size_t i = 0; i < count; ++i) {
        opened.clear();
        EXPECT_TRUE(ShowPopupTopic(owner, MenuHelpContext(commands[i].id), POINT{300, 200})) << commands[i].id;
        EXPECT_NE(nullptr, HelpPopupWindow()) << commands[i].id;
        EXPECT_TRUE(opened.empty()) << commands[i].id;
        // Without this, the pop-up of one command could pass for that of the next.
        CloseHelp();
    }

    // A browser that does not take the page: the help says it could not be opened.
    browserTakes = false;
    std::string text;
    ModalAnswerer box("Keepwrite", [&](HWND shown) {
        text = StaticText(shown);
        PostMessageA(shown, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(ShowHelp(owner, nullptr));
    EXPECT_TRUE(box.Seen());
    EXPECT_EQ(NO_HELP_TEXT, text);
}

// The probe finds the engine missing where it is switched off, as the tests switch off Wine's.
TEST_F(HelpGui, HtmlHelpShowsNoPagesWhereTheHtmlEngineIsSwitchedOff) {
    // Stays empty when the variable is not set, which then skips the test.
    char overrides[256] = {};
    GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
    if (std::string(overrides).find("mshtml=") == std::string::npos) GTEST_SKIP() << "the HTML engine is not switched off";
    // Drops any forced answer, so that the next call has to find out for itself.
    SetHtmlHelpShowsPages(-1);
    EXPECT_FALSE(HtmlHelpShowsPages());
}

TEST_F(HelpGui, F1OnExitInAMenuShowsItsPopUpUntilTheNextClick) {
    SetHelpDirectory(builtFolder.c_str());
    SetWindowLongPtrA(owner, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(MenuOwnerProc));
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, CMD_OPEN, "&Open");
    AppendMenuA(menu, MF_STRING, CMD_EXIT, "E&xit");
    ModalAnswerer noBox("Keepwrite", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });

    // Inside the menu's own loop: down twice to Exit, then F1.
    SetForegroundWindow(owner);
    // Queued before the menu opens, since TrackPopupMenu does not return until the menu is gone;
    // its loop then takes them in order. The first Down selects Open, the second Exit.
    PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(owner, WM_KEYDOWN, VK_F1, 0);
    {
        MenuDriver deadline(nullptr, true, 0);
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 300, 200, 0, owner, nullptr);
    }

    // The menu has closed by now, and the pop-up must have outlived it.
    HWND popup = HelpPopupWindow();
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(noBox.Seen());
    EXPECT_EQ(CMD_EXIT, menuHelpAsked);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_TRUE(StartsWith(WindowText(popup), "Closes the window and quits Keepwrite.")) << WindowText(popup);
    RECT area;
    GetWindowRect(popup, &area);
    // The menu opened at (300, 200); its help may start no further left and must lie lower.
    EXPECT_GE(area.left, 300);
    EXPECT_GT(area.top, 200);
    UpdateWindow(popup);
    SaveWindowPicture(popup, "menu-popup");

    PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); }));
    EXPECT_EQ(nullptr, HelpPopupWindow());
    DestroyMenu(menu);
}

TEST_F(HelpGui, FieldHelpOfControlsLabelsAndDisabledControls) {
    SetHelpDirectory(builtFolder.c_str());
    MakePage();
    const std::string maxText = "The number of versions Keepwrite keeps for each document";
    const std::string intervalText = "The shortest time between two saved versions";

    // F1 on the edit: its own help, below it.
    HELPINFO f1 = WindowRequest(maxVersions);
    // Sent, not posted: the request is a local variable, and the pop-up has to exist when the call
    // returns.
    SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&f1));
    HWND popup = HelpPopupWindow();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(StartsWith(WindowText(popup), maxText)) << WindowText(popup);
    RECT control, shown;
    GetWindowRect(maxVersions, &control);
    GetWindowRect(popup, &shown);
    EXPECT_GE(shown.top, control.bottom);
    SaveWindowPicture(page, "field-page");
    SaveWindowPicture(popup, "field-popup");
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); }));

    // A right click on the unnumbered label explains the edit after it.
    SendMessageA(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(label), MAKELPARAM(1, 1));
    ASSERT_NE(nullptr, HelpPopupWindow());
    EXPECT_TRUE(StartsWith(WindowText(HelpPopupWindow()), maxText)) << WindowText(HelpPopupWindow());

    // A right click over the disabled edit reaches the page only as a
    // set-cursor notification, which stays unhandled.
    CloseHelp();
    POINT over = CentreOf(interval);
    SetCursorPos(over.x, over.y);
    // The low word says where the mouse is, the high word which mouse message caused the
    // notification.
    LRESULT handled = SendMessageA(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(page), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
    EXPECT_EQ(FALSE, handled);
    // The pop-up does not come within the call above but through a message still in the queue,
    // hence the pumping.
    EXPECT_TRUE(PumpUntil([] { return HelpPopupWindow() != nullptr; }));
    ASSERT_NE(nullptr, HelpPopupWindow());
    EXPECT_TRUE(StartsWith(WindowText(HelpPopupWindow()), intervalText)) << WindowText(HelpPopupWindow());

    // A context-menu request for the page itself, as a label or a disabled
    // control gives it, explains the control under the mouse.
    CloseHelp();
    // Relies on the cursor still resting over `interval` from SetCursorPos above; (1,1) is not
    // over the page, so the position passed here cannot lead to that control.
    SendMessageA(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), MAKELPARAM(1, 1));
    ASSERT_NE(nullptr, HelpPopupWindow());
    EXPECT_TRUE(StartsWith(WindowText(HelpPopupWindow()), intervalText)) << WindowText(HelpPopupWindow());

    // A set-cursor notification while the mouse only moves asks for nothing.
    CloseHelp();
    SendMessageA(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(page), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    MSG pending;
    // A right click would have left a context-menu request in the page's queue. PM_NOREMOVE only
    // looks.
    EXPECT_FALSE(PeekMessageA(&pending, page, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_NOREMOVE));
}
}
