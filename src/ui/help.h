// The help service: the help contents, topics by context number, pop-up
// topics for menu items and field help for dialog controls. The compiled
// help file beside the program is shown with HTML Help where that is
// installed; otherwise the plain pages of the help folder open in the
// user's browser. Pop-ups are the service's own small window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "uinames.h"

// The folder of the help file and the help folder; by default the folder
// of the running program. `directory` ends with a backslash or is empty.
void SetHelpDirectory(const char* directory);

// A help request of the main window, or the contents for null: the pop-up of
// a highlighted menu item, the topic of a More Info request, else the
// contents. When no viewer takes it, tells the user so (owned by `owner`).
// True when the viewer took the request; the caller then remembers to close
// the viewer at shut-down.
bool ShowHelp(HWND owner, const HELPINFO* request);

// The request a More Info button hands to ShowHelp for topic `context`.
HELPINFO MoreInfoRequest(uint32_t context);

// The single requests, without a message when they fail.
bool ShowHelpContents(HWND owner);
bool ShowHelpTopic(HWND owner, uint32_t context);
// The pop-up of `context` with its top left corner at or near `at` (screen).
bool ShowPopupTopic(HWND owner, uint32_t context, POINT at);

// Field help in dialogs and property pages; failures are silent.
// A context-menu request over `control` (a label without identifier stands
// for the control after it) at `at`; nothing for the point 0, 0.
void ShowFieldContextHelp(HWND control, POINT at);
// A help request (F1) over a control.
void ShowFieldHelp(const HELPINFO* request);
// A set-cursor notification of a page: on the release of the right mouse
// button over any of its windows (disabled ones and labels too), posts the
// page a context-menu request for that window. The notification stays
// unhandled.
void RouteRightClick(HWND dialog, HWND under, UINT mouseMessage);

// The three above for a dialog procedure: WM_HELP, WM_CONTEXTMENU and
// WM_SETCURSOR. True for the two help messages, which the procedure then
// answers as handled; false for everything else, set-cursor included.
bool HandleFieldHelpMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// KW_WM_KEYF1 asks the focused window's parent for help. The windows that
// answer F1 themselves, and menus, which answer it with the highlighted
// item's help, drop it so that one key press asks once.
// Drops the requests of that kind still waiting for this thread's windows.
void DropPendingKeyHelp();

// Closes what the service opened: the HTML Help windows and a pop-up.
void CloseHelp();

// The pop-up now shown, or null.
HWND HelpPopupWindow();
