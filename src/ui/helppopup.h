// The help pop-up: a small window with one text, shown next to a control or
// a menu item, that goes away at the next click or key or when another
// window becomes active. One exists at a time.
#pragma once
#include <windows.h>

// Shows `text` with its top left corner at `at` (screen), moved inside the
// work area; owned by `owner`'s top-level window. Replaces a pop-up shown
// before. False when the window could not be made.
bool ShowHelpPopup(HWND owner, const char* text, POINT at);
void CloseHelpPopup();
HWND CurrentHelpPopup();
