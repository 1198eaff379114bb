// Screenshots for a person to look at, never for an assertion.
#pragma once
#include <windows.h>

#include <string>

// Writes what the screen shows of `window` as NAME.bmp into the folder that
// KW_SCREENSHOTS names; does nothing where it is not set.
void SaveWindowPicture(HWND window, const std::string& name);
