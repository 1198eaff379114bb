// Names for the numbers the windows share with the system and with each
// other: timer ids, key message flags, window messages and class names.
#pragma once
#include <windows.h>

// The main window's one timer. Its tick does no work itself: it only wakes
// the main loop for an idle step.
const UINT_PTR KW_IDLE_TIMER = 1;
const UINT KW_IDLE_TIMER_MS = 3000;

// Bit 30 of a key message's lParam: the key was already down, the press repeats.
const LPARAM KW_KEY_WAS_DOWN = 0x40000000;

// WM_MENUSELECT's flags, with no menu, when a menu closes.
const UINT KW_MENU_CLOSED_FLAGS = 0xFFFF;

// The message the platform posts to the focused window as it takes F1 off
// the queue; its default processing asks the window's parent for help.
const UINT KW_WM_KEYF1 = 0x004D;

// The class the system gives every dialog box and message box.
const char KW_DIALOG_CLASS[] = "#32770";

// The help pop-up's own message to itself: close now.
const UINT KW_WM_CLOSE_POPUP = WM_APP + 1;

// Registered messages the catalog tree sends its parent (the main window)
// before an item goes and before a version's archive segment is marked
// deleted; lParam the item.
UINT KWItemDeletingMessage();
UINT KWItemArchiveChangingMessage();
