// The main window's message table and command routing.
#include "mainwindow.h"

#include <commctrl.h>

#include "commands.h"
#include "core/commandtable.h"
#include "help.h"
#include "messages.h"
#include "resources/resource.h"
#include "uinames.h"

namespace {
// Screen positions can be negative, left of or above the main monitor: a low word of 0xFFF6 must
// give -10, where LOWORD alone gives 65526.
int SignedLow(LPARAM value) { return static_cast<short>(LOWORD(value)); }
int SignedHigh(LPARAM value) { return static_cast<short>(HIWORD(value)); }
}

// Cases that break do their own part and then pass the message on to CKWWindow; cases that return
// end it here.
LRESULT CKWMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
            SetFocus(TreeWindow() ? TreeWindow() : hwnd);
            return 0;
        }
        break;
    case WM_MOVE:
        RecordPlacement();
        break;
    case WM_SIZE:
        // A minimized window has no client area to lay out, but its placement is still recorded,
        // since that sets the minimized mark.
        if (wParam != SIZE_MINIMIZED) OnSize();
        RecordPlacement();
        break;
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wParam));
        // Answers that the background is erased; the class has no brush to do it with.
        return 1;
    case WM_CLOSE:
        // A refusal stops the message here, so the window stays. After a consent the quit message
        // is already posted when the close goes on.
        if (!ConfirmExit()) return 0;
        break;
    case WM_QUERYENDSESSION:
        return QueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
        EndSession(wParam != FALSE);
        break;
    case WM_SETTINGCHANGE:
        // Only notes the wish. The restart deletes this object, so RunMainLoop does it after the
        // message has been dispatched.
        if (wParam == SPI_SETICONTITLELOGFONT || wParam == SPI_SETNONCLIENTMETRICS) RequestReload();
        break;
    case WM_DISPLAYCHANGE:
        OnDisplayChange(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYDOWN:
        // A held key repeats its key-down message; only the first one, with the key up before,
        // asks for help.
        if (wParam == VK_F1 && !(lParam & KW_KEY_WAS_DOWN)) ShowHelp(nullptr);
        break;
    case KW_WM_KEYF1:
        // The key-down above has answered F1.
        return 0;
    case WM_EXITMENULOOP:
        // F1 in a menu was answered by the menu's own help request.
        DropPendingKeyHelp();
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_TREE) OnTreeNotify(header);
        break;
    }
    case WM_HELP:
        ShowHelp(reinterpret_cast<const HELPINFO*>(lParam));
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), SignedLow(lParam), SignedHigh(lParam));
        break;
    case WM_INITMENUPOPUP:
        // The high word is set for the system menu, which has none of these commands.
        if (!HIWORD(lParam) && reinterpret_cast<HMENU>(wParam) == FileMenu())
            UpdateFileMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        break;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam))) return 0;
        break;
    case WM_TIMER:
        // The idle timer only wakes the main loop for its idle step.
        break;
    case WM_DESTROY:
        // Whichever way the window goes, the settings keep where it was.
        RecordPlacement();
        placementAtClose = true;
        StopTimer();
        // Children go with the window; what was made for drawing goes now too.
        helpButton = deleteButton = settingsButton = statusBar = nullptr;
        // Has to happen while hwnd is still set, because the device context is released through
        // it.
        ReleaseDrawingResources();
        break;
    default:
        // The two message numbers come from function calls, so they cannot be case labels. Their
        // lParam carries the item.
        if (message == KWItemDeletingMessage() || message == KWItemArchiveChangingMessage()) {
            if (engine) engine->ForgetItem(reinterpret_cast<KWItem>(lParam));
            return 0;
        }
    }
    return CKWWindow::WindowProc(message, wParam, lParam);
}

// Needs both an entry in the command table and a handler; with either one absent it answers false
// and the message goes on to CKWWindow.
bool CKWMainWindow::OnCommand(int command) {
    const KWCommandHandler* handler = FindCommand(command) ? FindCommandHandler(command) : nullptr;
    if (!handler) return false;
    handler->run(*this);
    if (handler->focusesTree) FocusTree();
    return true;
}

void CKWMainWindow::OnSize() {
    RECT client, statusRect = {};
    GetClientRect(hwnd, &client);
    GetWindowRect(statusBar, &statusRect);
    // Only the difference counts, so screen coordinates will do: a top of 700 and a bottom of 720
    // give 20.
    int statusHeight = statusRect.bottom - statusRect.top;
    MoveWindow(statusBar, 0, client.bottom - statusHeight, client.right, statusHeight, TRUE);
    FitLayout(client.right, client.bottom, statusHeight, newShellLook, &layout);
    if (TreeWindow())
        MoveWindow(TreeWindow(), layout.tree.left, layout.tree.top, layout.tree.width, layout.tree.height, TRUE);
}

void CKWMainWindow::OnDisplayChange(int width, int height) {
    SettingsRect& normal = settings.normalRect;
    int32_t x = normal.left, y = normal.top;
    int32_t w = normal.right - normal.left, h = normal.bottom - normal.top;
    // False leaves the stored rectangle and the window as they are.
    if (!FitOnScreen(width, height, &x, &y, &w, &h)) return;
    normal = {x, y, x + w, y + h};
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd, &placement)) return;
    // The restored position moves; a minimized or maximized window keeps its state.
    placement.rcNormalPosition = {normal.left, normal.top, normal.right, normal.bottom};
    SetWindowPlacement(hwnd, &placement);
}

HMENU CKWMainWindow::FileMenu() const {
    HMENU bar = GetMenu(hwnd);
    return bar ? GetSubMenu(bar, 0) : nullptr;
}

// Greys or enables the commands that depend on the selected record. It runs before the File menu
// drops down and before the same menu is shown as the tree's context menu; without a tree the kind
// is RECORD_NONE.
void CKWMainWindow::UpdateFileMenu(HMENU fileMenu) {
    KWRecordKind kind = TreeWindow() ? tree->GetSelectionKind() : RECORD_NONE;
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    // The others keep their state: Print Window stays grey without a catalog.
    for (size_t i = 0; i < count; ++i) {
        if (!FollowsSelection(commands[i])) continue;
        UINT state = IsCommandEnabled(commands[i], kind) ? MF_ENABLED : MF_GRAYED;
        EnableMenuItem(fileMenu, static_cast<UINT>(commands[i].id), MF_BYCOMMAND | state);
    }
}

void CKWMainWindow::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    std::string text;
    // A menu that closes is reported with special flags and no handle; the text then stays empty,
    // which clears the status bar.
    bool closing = flags == KW_MENU_CLOSED_FLAGS && !menu;
    // Titles of the menu bar and submenus have no status text of their own.
    const KWCommand* command = FindCommand(static_cast<int32_t>(item));
    // For an entry that opens a submenu, `item` is a position and not a command, and could equal
    // some command's number by chance.
    if (command && !closing && menu != GetMenu(hwnd) && !(flags & MF_POPUP) && !(flags & MF_SEPARATOR))
        text = LoadText(instance, command->statusText);
    SendMessageA(statusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

bool CKWMainWindow::OnContextMenu(HWND from, int x, int y) {
    HWND treeWindow = TreeWindow();
    if (!treeWindow || from != treeWindow) return false;
    TVHITTESTINFO hit = {};
    hit.pt = {x, y};
    // The hit test wants client coordinates, while `x` and `y` stay in screen coordinates for
    // TrackPopupMenu.
    ScreenToClient(treeWindow, &hit.pt);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(treeWindow, TVM_HITTEST, 0,
                                                              reinterpret_cast<LPARAM>(&hit)));
    if (!item) return true;
    // Must come before UpdateFileMenu, which reads the selection; the chosen command acts on that
    // selection too.
    SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    HMENU fileMenu = FileMenu();
    UpdateFileMenu(fileMenu);
    TrackPopupMenu(fileMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, hwnd, nullptr);
    return true;
}

void CKWMainWindow::OnTreeNotify(const NMHDR* header) {
    const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    switch (header->code) {
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW:
        // Items also go when the whole tree window is destroyed, and Destroy has dropped the
        // engine by then, hence the test.
        if (engine) engine->ForgetItem(reinterpret_cast<KWItem>(change->itemOld.hItem));
        break;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW:
        // Opening or closing a branch also selects its item.
        SendMessageA(header->hwndFrom, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(change->itemNew.hItem));
        break;
    }
}
