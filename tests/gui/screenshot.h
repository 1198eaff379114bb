// Screenshots for a person to look at, never for an assertion.
#pragma once
#include <windows.h>

#include <string>

// Where a picture comes from: what the screen shows of the window, or what the
// window draws of itself into memory (WM_PRINT), which never races the
// screen's own painting.
enum class PictureSource { Screen, Print };

// Writes the picture of `window` as a BMP file at `path`; answers whether the
// whole file was written.
bool WriteWindowPicture(HWND window, const std::string& path, PictureSource source = PictureSource::Screen);
// Writes what the screen shows in `area` as a BMP file at `path`.
bool WriteScreenPicture(RECT area, const std::string& path);

// Whether KW_SCREENSHOTS names a folder for pictures.
bool PicturesWanted();
// Writes what the screen shows of `window` as NAME.bmp into the folder that
// KW_SCREENSHOTS names; does nothing where it is not set.
void SaveWindowPicture(HWND window, const std::string& name);
// The same for what the screen shows in `area`, whatever windows make it up.
void SaveScreenPicture(RECT area, const std::string& name);
