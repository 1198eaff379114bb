// The main window's class, children and layout, the Archive Volume Full dialog,
// and the string table the windows load.
#include "mainfixture.h"
#include "base/strings.h"
#include "core/helpmap.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"
#include "ui/messages.h"
#include "ui/uinames.h"
#include "ui/volumefull.h"

#include <algorithm>

namespace {
// Stands in for the help service and keeps the values of the last request only. A null request is
// counted but leaves the other fields as they were.
struct RecordingHelp : CKWHelpService {
    void ShowHelp(const HELPINFO* request) override {
        ++requests;
        if (!request) return;
        contextId = request->dwContextId;
        controlId = request->iCtrlId;
        item = request->hItemHandle;
        // Looked up during the call, so it tells whether the dialog was still up at the moment
        // help was asked for, not after it returned.
        dialogOpen = IsWindow(FindWindowA(KW_DIALOG_CLASS, VOLUME_FULL_CAPTION)) != FALSE;
    }
    int requests = 0;
    DWORD_PTR contextId = 0;
    int controlId = 0;
    HANDLE item = nullptr;
    bool dialogOpen = false;
};
}

TEST_F(MainWindowTest, ClassAndWindowAreAsTheSingleInstanceTestExpects) {
    WNDCLASSA wc = {};
    ASSERT_TRUE(GetClassInfoA(Instance(), "CKWMainWindow", &wc));
    EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), wc.style);
    // Without a class brush the default handling erases nothing, so the window has to paint its
    // own background.
    EXPECT_EQ(nullptr, wc.hbrBackground);
    EXPECT_EQ(static_cast<int>(sizeof(LONG_PTR)), wc.cbWndExtra);
    EXPECT_NE(nullptr, wc.hIcon);
    EXPECT_EQ(FindWindowA("CKWMainWindow", TEST_WINDOW_TITLE), app->hwnd);
    // WS_OVERLAPPEDWINDOW is several bits, so the masked style is compared with the whole mask. A
    // test for nonzero would pass with just one of them set.
    EXPECT_EQ(WS_OVERLAPPEDWINDOW, GetWindowLongA(app->hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW);
}

TEST_F(MainWindowTest, ButtonsAndStatusBarAreThere) {
    struct Button { HWND window; int command; const char* label; };
    // A button reports a click as WM_COMMAND with its control id, so the id must equal the command
    // the button stands for.
    for (const Button& b : {Button{app->HelpButton(), CMD_HELP_TOPICS, "Help"},
                            Button{app->DeleteButton(), CMD_DELETE, "Delete"},
                            Button{app->SettingsButton(), CMD_SETTINGS, "Settings"}}) {
        ASSERT_TRUE(IsWindow(b.window));
        EXPECT_TRUE(IsWindowVisible(b.window));
        EXPECT_EQ("Button", ClassName(b.window));
        EXPECT_EQ(b.label, WindowText(b.window));
        EXPECT_EQ(b.command, GetDlgCtrlID(b.window));
    }
    EXPECT_TRUE(GetWindowLongA(app->HelpButton(), GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_EQ(0, GetDlgCtrlID(app->StatusBar()));
    EXPECT_TRUE(GetWindowLongA(app->StatusBar(), GWL_STYLE) & SBARS_SIZEGRIP);
    // In simple mode the bar shows one text across its full width instead of separate parts.
    EXPECT_TRUE(SendMessageA(app->StatusBar(), SB_ISSIMPLE, 0, 0));
    EXPECT_EQ("", StatusText());
    EXPECT_EQ(IDC_TREE, GetDlgCtrlID(catalog->GetWindow()));
}

TEST_F(MainWindowTest, LayoutFitsTheWindowAtTwoSizes) {
    // The second size is both wider and taller than the first, so a layout computed once and not
    // updated would fail on the second pass.
    for (SIZE size : {SIZE{490, 490}, SIZE{820, 640}}) {
        SetWindowPos(app->hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT client = Client();
        RECT status = ChildRect(app->StatusBar());
        RECT tree = ChildRect(catalog->GetWindow());
        EXPECT_EQ(0, status.left);
        EXPECT_EQ(client.right, status.right);
        EXPECT_EQ(client.bottom, status.bottom);
        EXPECT_EQ(app->Layout().bandHeight, tree.top);
        EXPECT_EQ(status.top, tree.bottom) << "the tree reaches down to the status bar";
        if (app->NewShellLook()) {
            EXPECT_EQ(0, tree.left);
            EXPECT_EQ(client.right, tree.right);
        } else {
            // Without the new shell look the tree is one pixel wider than the client area on each
            // side. In a client area 480 wide it runs from -1 to 481, and the window clips the
            // outer columns.
            EXPECT_EQ(-1, tree.left);
            EXPECT_EQ(client.right + 1, tree.right);
        }
        // The band holds the buttons and the logo, stacked and clear of the tree.
        RECT help = ChildRect(app->HelpButton()), del = ChildRect(app->DeleteButton()),
             settings = ChildRect(app->SettingsButton());
        EXPECT_EQ(2, help.left);
        // The buttons touch without a gap or an overlap: each top equals the bottom of the one
        // above.
        EXPECT_EQ(help.bottom, del.top);
        EXPECT_EQ(del.bottom, settings.top);
        EXPECT_LE(settings.bottom, app->Layout().bandHeight);
        EXPECT_GE(app->Layout().logoX, help.right);
        EXPECT_LE(app->Layout().logoY + KW_LOGO_HEIGHT, app->Layout().bandHeight);
    }
}

TEST_F(MainWindowTest, BandAndLogoArePaintedWhereTheLayoutSaysSo) {
    // RDW_UPDATENOW paints before the call returns. GetPixel below reads what is on the window, so
    // a paint still pending would give old colours.
    RedrawWindow(app->hwnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(app->hwnd);
    // Right of the logo the band is the plain grey of its brush.
    int x = app->Layout().logoX + KW_LOGO_WIDTH + 2;
    // In a narrow window this point can lie beyond the client area, where there is no pixel to
    // read, so the check is skipped.
    if (x < Client().right) {
        EXPECT_EQ(RGB(192, 192, 192), GetPixel(dc, x, app->Layout().bandHeight - 4));
    }
    // The logo's emblem has a white page where the busy indicator sits.
    COLORREF page = GetPixel(dc, app->Layout().busyX + 1, app->Layout().busyY + 3);
    ReleaseDC(app->hwnd, dc);
    // The channels are compared with a threshold, so a nearly white page passes as well as a pure
    // white one.
    EXPECT_GT(GetRValue(page), 220);
    EXPECT_GT(GetGValue(page), 220);
}

// Growing the window paints the band across the new width, as the platform
// erases the window before it reports the new size.
TEST_F(MainWindowTest, BandAndButtonsRepaintWhenTheWindowGrows) {
    // The steps build on each other, each starting from the size the last one left. The zero sizes
    // of the maximized step are not used.
    struct Growth { const char* what; int width, height; bool maximize; } growths[] = {
        {"wider", 720, 520, false}, {"wider and taller", 900, 700, false}, {"maximized", 0, 0, true},
    };
    SetWindowPos(app->hwnd, nullptr, 0, 0, 490, 490, SWP_NOMOVE | SWP_NOZORDER);
    for (const Growth& g : growths) {
        if (g.maximize)
            ShowWindow(app->hwnd, SW_MAXIMIZE);
        else
            SetWindowPos(app->hwnd, nullptr, 0, 0, g.width, g.height, SWP_NOMOVE | SWP_NOZORDER);
        // Waiting messages are handled first, then UpdateWindow forces out a paint that is still
        // due, so the pixels read below are current.
        PumpWaiting();
        UpdateWindow(app->hwnd);
        RECT client = Client();
        HDC dc = GetDC(app->hwnd);
        // The points are near the right edge, in the middle and just right of the logo. Going from
        // 490 to 720 wide, the first lies in the newly gained strip, while the middle, at about
        // 360, was inside the old window too.
        for (int x : {static_cast<int>(client.right) - 3, static_cast<int>(client.right) / 2, app->Layout().logoX + KW_LOGO_WIDTH + 2})
            EXPECT_EQ(RGB(192, 192, 192), GetPixel(dc, x, app->Layout().bandHeight - 4)) << g.what << " at x " << x;
        RECT help = ChildRect(app->HelpButton());
        // Three pixels in from the corner is past the button's border, on its face.
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetPixel(dc, help.left + 3, help.top + 3)) << g.what;
        ReleaseDC(app->hwnd, dc);
        // The pictures are named grown-720, grown-900 and grown-maximized.
        SaveWindowShot(app->hwnd, std::string("grown-") + (g.maximize ? "maximized" : std::to_string(g.width)));
    }
    ShowWindow(app->hwnd, SW_RESTORE);
}

TEST_F(MainWindowTest, VolumeFullDialogNamesTheDiskAndMoreInfoKeepsItOpen) {
    RecordingHelp help;
    KWVolumeFullDialog dialog;
    dialog.archivePath = "C:\\Program Files\\Keepwrite\\Archive";
    dialog.help = &help;
    // Twice: a dialog that More Info had closed would not see the second press.
    ModalAnswerer answer(PressAll({IDC_MORE_INFO, IDC_MORE_INFO, IDOK}));
    EXPECT_EQ(IDOK, RunVolumeFullDialog(Instance(), app->hwnd, dialog));
    // One box for all three presses shows that More Info did not close the dialog and bring up
    // another.
    ASSERT_EQ(1, answer.Count());
    EXPECT_EQ(VOLUME_FULL_CAPTION, answer.Box().caption);
    ASSERT_FALSE(answer.Box().texts.empty());
    // The text names only the root of the archive path: C:\Program Files\Keepwrite\Archive becomes
    // C:\.
    EXPECT_EQ("Keepwrite cannot finish saving because the disk C:\\ is full. Keepwrite cannot save new revisions of "
              "ANY file until you make more disk space available.\n\nTo learn why this is happening and how to make "
              "more space available, click More Info.",
              answer.Box().texts.back());
    EXPECT_TRUE(std::find(answer.Box().buttons.begin(), answer.Box().buttons.end(), IDC_MORE_INFO) !=
                answer.Box().buttons.end());
    EXPECT_EQ(app->hwnd, answer.Box().owner);
    // The count covers both presses, while the fields checked below hold the second request, as
    // each call overwrites them.
    EXPECT_EQ(2, help.requests);
    EXPECT_EQ(HELP_VOLUME_FULL, help.contextId);
    EXPECT_EQ(-1, help.controlId);
    EXPECT_EQ(reinterpret_cast<HANDLE>(-1), help.item);
    EXPECT_TRUE(help.dialogOpen);
}

TEST_F(MainWindowTest, VolumeFullDialogClosesWithItsCloseBoxToo) {
    KWVolumeFullDialog dialog;
    dialog.archivePath = "\\\\server\\share\\Archive";
    // IDCANCEL is what a dialog gets from its close box. The function must still return IDOK, so a
    // caller sees the same result whichever way the box was closed.
    ModalAnswerer answer(PressAll({IDCANCEL}));
    EXPECT_EQ(IDOK, RunVolumeFullDialog(Instance(), app->hwnd, dialog));
    ASSERT_FALSE(answer.Box().texts.empty());
    // For a network path the disk is the server together with the share, not a drive letter.
    EXPECT_NE(std::string::npos, answer.Box().texts.back().find("the disk \\\\server\\share\\ is full"));
}

TEST(ProgramStrings, TheResourceTableHoldsThePortableTexts) {
    HINSTANCE module = GetModuleHandleA(nullptr);
// The table macros apply these to each of their rows, giving one comparison per string. The number
// and text columns are ignored: what counts is that KWLoadString and the module's resources agree.
// The name is put in the message because the expanded lines would otherwise look alike in a
// failure.
#define KW_EXPECT_STRING(name, number, text) EXPECT_EQ(KWLoadString(name), LoadText(module, name)) << #name;
#define KW_EXPECT_COMMAND_STRING(command, text) EXPECT_EQ(KWLoadString(command), LoadText(module, command)) << #command;
    KW_STRING_TABLE(KW_EXPECT_STRING)
    KW_COMMAND_STRING_TABLE(KW_EXPECT_COMMAND_STRING)
#undef KW_EXPECT_STRING
#undef KW_EXPECT_COMMAND_STRING
}
