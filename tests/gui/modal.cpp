#include "modal.h"

namespace {
BoxAnswerer* activeAnswerer = nullptr;
MenuCloser* activeCloser = nullptr;

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool SameNoCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

std::string TextOf(HWND window) {
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    ShownBox* box = reinterpret_cast<ShownBox*>(param);
    std::string kind = ClassOf(child);
    if (SameNoCase(kind, "Static") && !TextOf(child).empty()) box->texts.push_back(TextOf(child));
    if (SameNoCase(kind, "Button")) box->buttons.push_back(GetDlgCtrlID(child));
    return TRUE;
}

BOOL CALLBACK CancelBox(HWND window, LPARAM) {
    if (ClassOf(window) == "#32770" && IsWindowVisible(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
}

BoxAnswerer::BoxAnswerer(std::vector<int> presses, DWORD limitMs) : presses_(std::move(presses)) {
    activeAnswerer = this;
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    timer_ = SetTimer(nullptr, 0, limitMs, Deadline);
}

BoxAnswerer::~BoxAnswerer() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (timer_) KillTimer(nullptr, timer_);
    activeAnswerer = nullptr;
}

LRESULT CALLBACK BoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam) {
    BoxAnswerer* self = activeAnswerer;
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && self && self->count_ == 0 && ClassOf(window) == "#32770") {
        self->count_ = 1;
        self->box_.window = window;
        self->box_.caption = TextOf(window);
        self->box_.owner = GetWindow(window, GW_OWNER);
        EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&self->box_));
        // Posted, so each press is handled by the box's own loop in order.
        for (int id : self->presses_)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    } else if (code == HCBT_ACTIVATE && self && ClassOf(window) == "#32770") {
        ++self->count_;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK BoxAnswerer::Deadline(HWND, UINT, UINT_PTR, DWORD) {
    BoxAnswerer* self = activeAnswerer;
    if (!self) return;
    self->timedOut_ = true;
    EnumThreadWindows(GetCurrentThreadId(), CancelBox, 0);
}

MenuCloser::MenuCloser(std::function<void()> look, DWORD afterMs, DWORD limitMs)
    : look_(std::move(look)), afterMs_(afterMs), limitMs_(limitMs) {
    activeCloser = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    started_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, 20, Tick);
}

MenuCloser::~MenuCloser() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (timer_) KillTimer(nullptr, timer_);
    activeCloser = nullptr;
}

LRESULT CALLBACK MenuCloser::Hook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && activeCloser && call->message == WM_ENTERMENULOOP) {
        activeCloser->inMenu_ = true;
        activeCloser->started_ = GetTickCount();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK MenuCloser::Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuCloser* self = activeCloser;
    if (!self) return;
    DWORD elapsed = GetTickCount() - self->started_;
    if (self->inMenu_ && !self->shown_ && elapsed >= self->afterMs_) {
        self->shown_ = true;
        if (self->look_) self->look_();
        EndMenu();
    } else if (self->inMenu_ && elapsed >= self->limitMs_) {
        EndMenu();
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs, const std::function<void(MSG&)>& dispatch) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs) return false;
        PumpWaiting(dispatch);
        if (done()) break;
        // Wakes for the next message, or after a short bound to test again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

void PumpWaiting(const std::function<void(MSG&)>& dispatch) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        if (dispatch) {
            dispatch(msg);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
