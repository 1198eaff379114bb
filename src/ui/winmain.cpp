#include <windows.h>

#include "mainwindow.h"
#include "platform/platform.h"
#include "resources/resource.h"

namespace {
// A running instance comes to the front instead of a second one starting.
bool ActivateRunningInstance(const char* title) {
    HWND other = FindWindowA(KW_MAIN_CLASS, title);
    if (!other) return false;
    HWND popup = GetLastActivePopup(other);
    SetForegroundWindow(popup ? popup : other);
    ShowWindow(other, SW_SHOWNORMAL);
    return true;
}

int RunMessageLoop(CKWMainWindow& app) {
    MSG msg;
    for (;;) {
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!app.OnIdle()) break;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) return got == 0 ? static_cast<int>(msg.wParam) : 1;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    char title[40] = "Keepwrite";
    LoadStringA(instance, IDS_WINDOW_TITLE, title, sizeof title);
    if (ActivateRunningInstance(title)) return 0;
    PlatSuppressErrorBoxes();
    CKWMainWindow app;
    if (!app.Create(instance, title)) return 1;
    ShowWindow(app.hwnd, showCommand);
    UpdateWindow(app.hwnd);
    return RunMessageLoop(app);
}
