// The About box (IDD_ABOUT): the About picture at its full size, closed by
// a click anywhere on it, by OK or by Esc.
#pragma once
#include <windows.h>

// Runs the box modally over `owner` with the dialog and the picture of
// `module`; answers EndDialog's result, or -1 when it could not be shown.
INT_PTR RunAboutBox(HINSTANCE module, HWND owner);
