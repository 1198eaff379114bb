#include "helpdriver.h"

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
