// Answering the modal boxes and menus that a window of this thread opens, each
// under a time limit, so that no test can hang on one.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// What a dialog or message box showed when it came up.
struct ShownBox {
    std::string caption;
    std::vector<std::string> texts;  // the static texts, in child order
    std::vector<int> buttons;        // the button identifiers
    HWND window = nullptr;
    HWND owner = nullptr;
};

// While it lives, the next dialog or message box of this thread is answered
// by pressing `presses` in order. A box still open after `limitMs` is closed
// with Cancel and counted as a timeout.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<int> presses, DWORD limitMs = 10000);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    int Count() const { return count_; }
    bool TimedOut() const { return timedOut_; }
    const ShownBox& Box() const { return box_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Deadline(HWND, UINT, UINT_PTR, DWORD);

    std::vector<int> presses_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    int count_ = 0;
    bool timedOut_ = false;
    ShownBox box_;
};

// While it lives, a menu that this thread tracks is looked at by `look` once
// it is up and then closed; a menu never shown leaves `Shown()` false.
class MenuCloser {
public:
    explicit MenuCloser(std::function<void()> look, DWORD afterMs = 100, DWORD limitMs = 10000);
    ~MenuCloser();
    MenuCloser(const MenuCloser&) = delete;
    MenuCloser& operator=(const MenuCloser&) = delete;
    bool Shown() const { return shown_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    std::function<void()> look_;
    DWORD afterMs_, limitMs_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
    bool inMenu_ = false;
    bool shown_ = false;
};

// Runs this thread's messages through `dispatch` until `done` holds or
// `limitMs` passes; answers whether `done` held.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000,
               const std::function<void(MSG&)>& dispatch = nullptr);
// Runs the messages already waiting for this thread.
void PumpWaiting(const std::function<void(MSG&)>& dispatch = nullptr);
