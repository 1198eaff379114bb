/*
 * Answers modal boxes and drives menus from the test's own thread, which is held up in a nested
 * message loop while one is open. ModalAnswerer learns of a box through a hook, records its
 * contents and lets an Answer post clicks or queue work; a timer cancels what stays open too long.
 * MenuDriver notes the start of a menu loop and acts from a timer. Their callbacks find them
 * through one active pointer per kind, so two objects of a kind must not overlap. PumpUntil and
 * PumpWaiting run the messages in between.
 */
#include "modal.h"

#include <cstdint>
#include <deque>
#include <memory>

#include "ui/uinames.h"

namespace {
// Hooks and thread timers call back without a pointer of ours: one of each
// kind is active at a time, on the test's one thread.
ModalAnswerer* activeAnswerer = nullptr;
MenuDriver* activeDriver = nullptr;
// Marks a window with the serial number of the answerer that noted it; a
// number, not the address, which the next answerer on the stack may share.
const char ANSWERED[] = "KWAnswered";
// Raised before use, so the first serial is 1 and none equals the null that GetProp returns for an
// unmarked window.
uintptr_t answerers = 0;

bool SameNoCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

bool IsDialog(HWND window) { return ClassName(window) == KW_DIALOG_CLASS; }

// Statics without text are skipped, so the texts "a" and "b" give "a\nb" in `text`. Check boxes
// and group boxes are of class Button too and are listed with the push buttons.
BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    ShownBox* box = reinterpret_cast<ShownBox*>(param);
    std::string kind = ClassName(child);
    if (SameNoCase(kind, "Static") && !WindowText(child).empty()) {
        box->texts.push_back(WindowText(child));
        if (!box->text.empty()) box->text += '\n';
        box->text += box->texts.back();
    }
    if (SameNoCase(kind, "Button")) box->buttons.push_back(GetDlgCtrlID(child));
    return TRUE;
}

BOOL CALLBACK CancelBox(HWND window, LPARAM) {
    if (IsDialog(window) && IsWindowVisible(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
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

// Keeps the last backslash: "C:\t\gui.exe" gives "C:\t\".
std::string TestProgramFolder() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string BuiltProgramFolder() { return TestProgramFolder() + "..\\..\\src\\ui\\"; }

// Posts the notification a real click sends to the dialog, with the control's handle, and returns
// without waiting for it.
void PostClick(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

ShownBox ReadBox(HWND window) {
    ShownBox box;
    box.window = window;
    box.caption = WindowText(window);
    box.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&box));
    return box;
}

ModalAnswerer::ModalAnswerer(Answer answer, DWORD limitMs, std::string caption)
    : answer_(std::move(answer)), caption_(std::move(caption)), serial_(++answerers) {
    activeAnswerer = this;
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    // A timer without a window: its messages go to the thread's queue, so the box's own loop
    // delivers them while the test is held up.
    timer_ = SetTimer(nullptr, 0, limitMs, Deadline);
}

ModalAnswerer::ModalAnswerer(const std::string& caption, std::function<void(HWND)> act, DWORD limitMs)
    : ModalAnswerer(ActOnFirst(std::move(act)), limitMs, caption) {}

ModalAnswerer::~ModalAnswerer() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (timer_) KillTimer(nullptr, timer_);
    // Drops acts that have not run yet, since their timers would otherwise fire when this answerer
    // is gone.
    for (const auto& pending : later_) KillTimer(nullptr, pending.first);
    activeAnswerer = nullptr;
}

// The first box seen, or an empty one if there was none, so callers check the count before reading
// it.
const ShownBox& ModalAnswerer::Box() const {
    static const ShownBox none;
    return boxes_.empty() ? none : boxes_.front();
}

// Without a caption any dialog matches; with one, the caption alone decides, whatever the window's
// class.
bool ModalAnswerer::Matches(HWND window) const {
    return caption_.empty() ? IsDialog(window) : WindowText(window) == caption_;
}

// The short timer lets the hook return first, so the act runs from the box's message loop and not
// in the middle of its activation.
void ModalAnswerer::Later(std::function<void()> act) {
    UINT_PTR timer = SetTimer(nullptr, 0, 1, RunLater);
    if (timer) later_.emplace_back(timer, std::move(act));
}

LRESULT CALLBACK ModalAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam) {
    ModalAnswerer* self = activeAnswerer;
    HWND window = reinterpret_cast<HWND>(wParam);
    // Activation comes once the box is built, with its texts in place.
    if (code == HCBT_ACTIVATE && self && self->Matches(window)) {
        ++self->activations_;
        HANDLE mark = reinterpret_cast<HANDLE>(self->serial_);
        // A box is activated again whenever it comes back to the front; the mark keeps it from
        // being answered and recorded twice.
        if (GetPropA(window, ANSWERED) != mark) {
            SetPropA(window, ANSWERED, mark);
            ShownBox box = ReadBox(window);
            if (self->answer_) self->answer_(*self, box);
            // Recorded after the answer has run, so that what the answer wrote into it, such as
            // `pressed`, is kept.
            self->boxes_.push_back(box);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The timer is not stopped here and goes on repeating, so a box that opens after the first
// deadline is cancelled at the next.
void CALLBACK ModalAnswerer::Deadline(HWND, UINT, UINT_PTR, DWORD) {
    ModalAnswerer* self = activeAnswerer;
    if (!self) return;
    self->timedOut_ = true;
    EnumThreadWindows(GetCurrentThreadId(), CancelBox, 0);
}

void CALLBACK ModalAnswerer::RunLater(HWND, UINT, UINT_PTR timer, DWORD) {
    // Windows timers repeat, so this one is stopped before its single act runs.
    KillTimer(nullptr, timer);
    ModalAnswerer* self = activeAnswerer;
    if (!self) return;
    for (auto pending = self->later_.begin(); pending != self->later_.end(); ++pending) {
        if (pending->first != timer) continue;
        // Taken out of the list before it is called, because the act may queue another or run a
        // message loop that comes back here, and either could invalidate the iterator.
        std::function<void()> act = std::move(pending->second);
        self->later_.erase(pending);
        act();
        return;
    }
}

// All the presses go to the first box; a later box gets none and stays until something else or the
// deadline closes it. `pressed` holds only the first of them.
ModalAnswerer::Answer PressAll(std::vector<int> presses) {
    return [presses](ModalAnswerer& self, ShownBox& box) {
        if (self.Seen()) return;
        // Posted, so each press is handled by the box's own loop in order.
        for (int id : presses) PostClick(box.window, id);
        if (!presses.empty()) box.pressed = presses.front();
    };
}

// One press for each box: with {IDOK, IDCANCEL} the first gets OK and the second Cancel, as does
// every box after the list has run out. The queue is shared, so copies of the returned function
// use up the same list.
ModalAnswerer::Answer PressEach(std::vector<int> presses, std::function<void(HWND, const ShownBox&)> prepare) {
    auto left = std::make_shared<std::deque<int>>(presses.begin(), presses.end());
    return [left, prepare](ModalAnswerer&, ShownBox& box) {
        box.pressed = left->empty() ? IDCANCEL : left->front();
        if (!left->empty()) left->pop_front();
        if (prepare) prepare(box.window, box);
        // Posted, so that the box's own loop handles it once it runs.
        PostClick(box.window, box.pressed);
    };
}

ModalAnswerer::Answer ActOnFirst(std::function<void(HWND)> act) {
    return [act](ModalAnswerer& self, ShownBox& box) {
        if (self.Seen() || !act) return;
        HWND window = box.window;
        self.Later([act, window] { act(window); });
    };
}

MenuDriver::MenuDriver(std::function<bool()> act, bool closeWhenDone, DWORD afterMs, DWORD limitMs)
    : act_(std::move(act)), closeWhenDone_(closeWhenDone), afterMs_(afterMs), limitMs_(limitMs) {
    activeDriver = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    started_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, 20, Tick);
}

MenuDriver::~MenuDriver() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (timer_) KillTimer(nullptr, timer_);
    activeDriver = nullptr;
}

LRESULT CALLBACK MenuDriver::Hook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && activeDriver && call->message == WM_ENTERMENULOOP) {
        activeDriver->inMenu_ = true;
        // Restarts the clock, so that both the delay and the limit count from the opening of the
        // menu and not from the making of the driver.
        activeDriver->started_ = GetTickCount();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK MenuDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuDriver* self = activeDriver;
    if (!self) return;
    // Unsigned subtraction stays right when the tick count wraps round to 0.
    DWORD elapsed = GetTickCount() - self->started_;
    // An act that answers false is tried again at the next tick, about 20 ms later, until it
    // succeeds or the limit ends the menu.
    if (self->inMenu_ && !self->done_ && self->act_ && elapsed >= self->afterMs_) {
        self->done_ = self->act_();
        if (self->done_ && self->closeWhenDone_) {
            EndMenu();
            return;
        }
    }
    if (self->inMenu_ && elapsed >= self->limitMs_) EndMenu();
}

// The act answers true every time, so the look runs once and the menu is then closed.
MenuCloser::MenuCloser(std::function<void()> look, DWORD afterMs, DWORD limitMs)
    : MenuDriver(
          [look] {
              if (look) look();
              return true;
          },
          true, afterMs, limitMs) {}

// The condition is tested before the limit, and both before and after each pump, so it may run
// twice a round and should bear that. The limit cannot cut short a dispatch that is itself in a
// nested loop.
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
        // Dropped, so that a quit provoked by a test does not end the pumping. It is gone from the
        // queue as well: a test that wants to see it has to call QuitPosted before pumping.
        if (msg.message == WM_QUIT) continue;
        if (dispatch) {
            dispatch(msg);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
