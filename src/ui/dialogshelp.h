// Help as the settings pages and the Delete Versions dialog ask for it. The
// help side implements these; a dialog given none shows no help.
#pragma once
#include <windows.h>

#include "core/helpmap.h"

class CKWHelpRequests {
public:
    virtual ~CKWHelpRequests() {}
    // More Info: the topic with this context number.
    virtual void ShowHelpTopic(DWORD contextNumber) = 0;
    // F1 on a control of a dialog or page (WM_HELP's request).
    virtual void ShowFieldHelp(const HELPINFO* request) = 0;
    // A context-menu request on a control; `point` as WM_CONTEXTMENU gives it.
    virtual void ShowFieldContextHelp(HWND control, POINT point) = 0;
};

// Handles WM_HELP and WM_CONTEXTMENU for `dialog` through `help`; true when
// the message was one of them. With `routeRightClicks`, a right-button
// release reported by WM_SETCURSOR over any window of the dialog (disabled
// controls and labels too) becomes a context-menu request for that window at
// 1, 1; the set-cursor message itself stays unhandled.
bool HandleDialogHelp(CKWHelpRequests* help, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                      bool routeRightClicks);
