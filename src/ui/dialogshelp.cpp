/*
 * Turns a dialog's help messages into calls on the help interface, and on request turns
 * right-button releases into context-menu messages posted back to the dialog.
 */
#include "dialogshelp.h"

#include <windowsx.h>

bool HandleDialogHelp(CKWHelpRequests* help, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                      bool routeRightClicks) {
    switch (message) {
    case WM_HELP:
        if (help) help->ShowFieldHelp(reinterpret_cast<const HELPINFO*>(lParam));
        // Counts as handled even without a help object, which stops default processing from
        // passing it on.
        return true;
    case WM_CONTEXTMENU: {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (help) help->ShowFieldContextHelp(reinterpret_cast<HWND>(wParam), point);
        return true;
    }
    case WM_SETCURSOR:
        // Disabled controls and labels never get a context-menu request of their own.
        if (routeRightClicks && HIWORD(lParam) == WM_RBUTTONUP)
            PostMessageA(dialog, WM_CONTEXTMENU, wParam, MAKELPARAM(1, 1));
        return false;
    default:
        return false;
    }
}
