#include "mainwindow.h"

const char KW_MAIN_CLASS[] = "CKWMainWindow";

namespace {
const UINT_PTR IDLE_TIMER = 1;
const UINT IDLE_TIMER_MS = 3000;
}

bool CKWMainWindow::Create(HINSTANCE instance, const char* title) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StaticWindowProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = KW_MAIN_CLASS;
    if (!RegisterClassA(&wc)) return false;
    HWND window = CreateWindowExA(0, KW_MAIN_CLASS, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 490, 490,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    Attach(window);
    // The tick does no work itself: it only wakes the loop for an idle step.
    timer = SetTimer(window, IDLE_TIMER, IDLE_TIMER_MS, nullptr);
    return true;
}

LRESULT CKWMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        return 0;
    case WM_DESTROY:
        if (timer) KillTimer(hwnd, IDLE_TIMER);
        timer = 0;
        PostQuitMessage(0);
        return 0;
    }
    return CKWWindow::WindowProc(message, wParam, lParam);
}
