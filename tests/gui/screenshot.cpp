/*
 * Saves pictures of windows or screen areas as 24-bit BMP files. The public functions all end in
 * WritePicture, which fills a memory bitmap from the screen or from WM_PRINT, reads its pixels
 * back and writes headers and pixels. The Save functions first ask PictureFolder for a target and
 * do nothing when it is empty.
 */
#include "screenshot.h"

#include <fstream>
#include <vector>

namespace {
std::string PictureFolder() {
    char folder[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA("KW_SCREENSHOTS", folder, sizeof folder);
    // The call returns 0 for an unset variable and the needed size when the buffer is too small,
    // so a path that does not fit counts as not set.
    return n && n < sizeof folder ? std::string(folder, n) : std::string();
}

// Draws from the screen's `area` or, given a window, what it prints of itself.
bool WritePicture(RECT area, HWND printed, const std::string& path) {
    if (!printed) {
        // A maximized window's frame reaches past the screen's edges.
        RECT screenArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // A frame from (-8, -8) to (1928, 1048) on a 1920 by 1080 screen becomes (0, 0) to (1920,
        // 1048). An area wholly off the screen becomes empty and is refused below.
        IntersectRect(&area, &area, &screenArea);
    }
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, picture);
    if (!printed) {
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    } else {
        SendMessageA(printed, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                     PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    }
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, previous);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(row * static_cast<DWORD>(height));
    GetDIBits(memory, picture, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // Closing before the check makes a failed final flush count as a failure.
    out.close();
    return !out.fail();
}
}

bool WriteWindowPicture(HWND window, const std::string& path, PictureSource source) {
    if (!window) return false;
    RECT area;
    GetWindowRect(window, &area);
    return WritePicture(area, source == PictureSource::Print ? window : nullptr, path);
}

bool WriteScreenPicture(RECT area, const std::string& path) { return WritePicture(area, nullptr, path); }

bool PicturesWanted() { return !PictureFolder().empty(); }

void SaveWindowPicture(HWND window, const std::string& name) {
    std::string folder = PictureFolder();
    if (!folder.empty()) WriteWindowPicture(window, folder + "\\" + name + ".bmp");
}

void SaveScreenPicture(RECT area, const std::string& name) {
    std::string folder = PictureFolder();
    if (!folder.empty()) WriteScreenPicture(area, folder + "\\" + name + ".bmp");
}
