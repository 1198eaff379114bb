#include "helpdriver.h"

#include <fstream>
#include <vector>

namespace {
ModalWatch* activeWatch = nullptr;

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
    if (ClassName(window) == "#32770" && IsWindowVisible(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

BOOL CALLBACK FirstStatic(HWND child, LPARAM param) {
    std::string* text = reinterpret_cast<std::string*>(param);
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0 && !WindowText(child).empty()) {
        *text = WindowText(child);
        return FALSE;
    }
    return TRUE;
}
}

ModalWatch::ModalWatch(const std::string& caption, std::function<void(HWND)> act, DWORD limitMs)
    : caption_(caption), act_(std::move(act)) {
    activeWatch = this;
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    timer_ = SetTimer(nullptr, 0, limitMs, Deadline);
}

ModalWatch::~ModalWatch() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (timer_) KillTimer(nullptr, timer_);
    activeWatch = nullptr;
}

LRESULT CALLBACK ModalWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    ModalWatch* self = activeWatch;
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && self && WindowText(window) == self->caption_) {
        ++self->activations_;
        if (!self->seen_) {
            self->seen_ = true;
            self->target_ = window;
            // Acts once the activation is over, from the window's own loop.
            SetTimer(nullptr, 0, 1, Act);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK ModalWatch::Act(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    ModalWatch* self = activeWatch;
    if (self && self->act_) self->act_(self->target_);
}

void CALLBACK ModalWatch::Deadline(HWND, UINT, UINT_PTR, DWORD) {
    ModalWatch* self = activeWatch;
    if (!self) return;
    self->timedOut_ = true;
    EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs) return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done()) break;
        // Wakes for the next message, or after a short bound to test again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

std::string WindowText(HWND window) {
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string StaticText(HWND dialog) {
    std::string text;
    EnumChildWindows(dialog, FirstStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string TestProgramFolder() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void SaveWindowPicture(HWND window, const std::string& name) {
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KW_SCREENSHOTS", folder, sizeof folder)) return;
    RECT area;
    GetWindowRect(window, &area);
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, previous);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(row * height);
    GetDIBits(memory, picture, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}
