#include "help.h"

#include "base/strings.h"
#include "core/helpmap.h"
#include "helppopup.h"
#include "helpviewer.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "uinames.h"

// The field help table names the system's buttons without windows.h.
static_assert(IDC_OK_BUTTON == IDOK && IDC_CANCEL_BUTTON == IDCANCEL, "OK and Cancel keep their numbers");

namespace {
// Where a pop-up sits below the window or menu item it explains.
const int POPUP_OFFSET = 4;

// The topic page of `context`, or the page that says there is none.
const char* PageOf(uint32_t context) {
    const KWHelpTopic* topic = FindHelpTopic(context);
    return topic ? topic->file : HELP_NO_TOPIC_FILE;
}

POINT BelowWindow(HWND window) {
    RECT area;
    if (!window || !GetWindowRect(window, &area)) {
        POINT cursor = {};
        GetCursorPos(&cursor);
        return cursor;
    }
    POINT at = {area.left + POPUP_OFFSET, area.bottom + POPUP_OFFSET};
    return at;
}

// Below the highlighted menu item, when the menu tells where it is.
POINT BelowMenuItem(HWND owner, const HELPINFO* request) {
    HMENU menu = static_cast<HMENU>(request->hItemHandle);
    int count = menu && IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    // Only the menu bar is measured in its window; a pop-up menu in its own.
    HWND menuWindow = owner && GetMenu(owner) == menu ? owner : nullptr;
    for (int i = 0; i < count; ++i) {
        RECT area;
        if (GetMenuItemID(menu, i) == static_cast<UINT>(request->iCtrlId) && GetMenuItemRect(menuWindow, menu, i, &area)) {
            POINT at = {area.left + POPUP_OFFSET, area.bottom};
            return at;
        }
    }
    return request->MousePos;
}

int32_t ControlId(HWND window) {
    return static_cast<int32_t>(GetWindowLongPtrA(window, GWLP_ID));
}

bool IsDialog(HWND window) {
    char name[16] = {};
    return GetClassNameA(window, name, sizeof name) && lstrcmpA(name, KW_DIALOG_CLASS) == 0;
}

bool IsDialogControl(HWND window) {
    return window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
}

// The deepest visible child of `dialog` at `screen`, disabled ones and
// labels included; a group box loses to the controls inside it.
HWND ChildAt(HWND dialog, POINT screen) {
    HWND best = nullptr;
    LONG bestArea = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT area;
        if (!IsWindowVisible(child) || !GetWindowRect(child, &area) || !PtInRect(&area, screen)) continue;
        LONG size = (area.right - area.left) * (area.bottom - area.top);
        if (!best || size < bestArea) {
            best = child;
            bestArea = size;
        }
    }
    return best;
}

void ShowFieldPopup(HWND control, int32_t id, POINT at) {
    HWND dialog = GetParent(control);
    CKWString text;
    if (ReadPopupText(PageOf(FieldHelpContext(id)), &text)) ShowHelpPopup(dialog ? dialog : control, text, at);
}
}

void SetHelpDirectory(const char* directory) {
    SetHelpViewerDirectory(directory);
}

bool ShowHelpContents(HWND owner) {
    return ShowInHtmlHelp(owner, nullptr) || ShowInBrowser(owner, nullptr);
}

bool ShowHelpTopic(HWND owner, uint32_t context) {
    const KWHelpTopic* topic = FindHelpTopic(context);
    if (!topic) return false;
    return ShowInHtmlHelp(owner, topic->file) || ShowInBrowser(owner, topic->file);
}

bool ShowPopupTopic(HWND owner, uint32_t context, POINT at) {
    const char* page = PageOf(context);
    CKWString text;
    if (ReadPopupText(page, &text)) return ShowHelpPopup(owner, text, at);
    // Without the help folder the compiled help file can still show the page.
    return ShowInHtmlHelp(owner, page);
}

bool ShowHelp(HWND owner, const HELPINFO* request) {
    KWHelpRequest asked = {};
    if (request) {
        asked.menuItem = request->iContextType == HELPINFO_MENUITEM;
        asked.controlId = request->iCtrlId;
        asked.noItemHandle = request->hItemHandle == reinterpret_cast<HANDLE>(-1);
        asked.context = static_cast<uint32_t>(request->dwContextId);
    }
    KWHelpChoice choice = ChooseHelp(request ? &asked : nullptr);
    bool shown = false;
    switch (choice.action) {
    case HELP_SHOW_POPUP: {
        POINT at = BelowMenuItem(owner, request);
        // The menu closes first, as it does for any window that takes the focus.
        EndMenu();
        shown = ShowPopupTopic(owner, choice.context, at);
        break;
    }
    case HELP_SHOW_TOPIC:
        shown = ShowHelpTopic(owner, choice.context);
        break;
    case HELP_SHOW_CONTENTS:
        shown = ShowHelpContents(owner);
        break;
    }
    if (!shown)
        MessageBoxA(owner, KWLoadString(IDS_HELP_FAILED), KWLoadString(IDS_HELP_FAILED_CAPTION),
                    MB_OK | MB_ICONWARNING);
    return shown;
}

HELPINFO MoreInfoRequest(uint32_t context) {
    HELPINFO request = {};
    request.cbSize = sizeof request;
    request.iContextType = HELPINFO_WINDOW;
    request.iCtrlId = -1;
    request.hItemHandle = reinterpret_cast<HANDLE>(-1);
    request.dwContextId = context;
    return request;
}

void ShowFieldContextHelp(HWND control, POINT at) {
    if (!control || (at.x == 0 && at.y == 0)) return;
    // A request for the page itself comes from a label or a disabled control,
    // whose clicks the page receives: the help is that of the window under the mouse.
    if (IsDialog(control)) {
        POINT cursor = {};
        HWND child = GetCursorPos(&cursor) ? ChildAt(control, cursor) : nullptr;
        if (!child) return;
        control = child;
    }
    int32_t id = ControlId(control);
    HWND next = GetWindow(control, GW_HWNDNEXT);
    int32_t chosen = FieldHelpControl(id, next ? ControlId(next) : 0);
    if (!chosen) return;
    HWND explained = chosen == id ? control : next;
    // From the keyboard the pop-up goes below the control, else where the mouse is.
    POINT where = {};
    if ((at.x == -1 && at.y == -1) || !GetCursorPos(&where)) where = BelowWindow(explained);
    ShowFieldPopup(explained, chosen, where);
}

void ShowFieldHelp(const HELPINFO* request) {
    if (!request || request->iContextType != HELPINFO_WINDOW) return;
    HWND control = static_cast<HWND>(request->hItemHandle);
    if (!IsDialogControl(control)) return;
    ShowFieldPopup(control, ControlId(control), BelowWindow(control));
}

void RouteRightClick(HWND dialog, HWND under, UINT mouseMessage) {
    if (mouseMessage != WM_RBUTTONUP || !dialog) return;
    HWND window = under;
    // Labels and disabled controls leave the notification to the page itself.
    if (!window || window == dialog) {
        POINT screen = {};
        if (GetCursorPos(&screen)) window = ChildAt(dialog, screen);
    }
    if (!window || window == dialog) return;
    PostMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(1, 1));
}

bool HandleFieldHelpMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HELP:
        ShowFieldHelp(reinterpret_cast<const HELPINFO*>(lParam));
        return true;
    case WM_CONTEXTMENU: {
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ShowFieldContextHelp(reinterpret_cast<HWND>(wParam), at);
        return true;
    }
    case WM_SETCURSOR:
        RouteRightClick(dialog, reinterpret_cast<HWND>(wParam), HIWORD(lParam));
        return false;
    }
    return false;
}

void DropPendingKeyHelp() {
    MSG pending;
    while (PeekMessageA(&pending, nullptr, KW_WM_KEYF1, KW_WM_KEYF1, PM_REMOVE)) {
    }
}

void CloseHelp() {
    CloseHelpPopup();
    CloseHtmlHelp();
}

HWND HelpPopupWindow() {
    return CurrentHelpPopup();
}
