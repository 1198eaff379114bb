// Small helpers for the help and About box tests: answering a modal window of
// this thread under a time limit, pumping messages, screenshots.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "screenshot.h"

// While it lives, `act` runs once on the first window of this thread that
// becomes active with the title `caption`. Whatever dialog is still open
// after `limitMs` is cancelled, and TimedOut() tells so.
class ModalWatch {
public:
    ModalWatch(const std::string& caption, std::function<void(HWND)> act, DWORD limitMs = 10000);
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    bool Seen() const { return seen_; }
    bool TimedOut() const { return timedOut_; }
    int Activations() const { return activations_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Act(HWND, UINT, UINT_PTR, DWORD);
    static void CALLBACK Deadline(HWND, UINT, UINT_PTR, DWORD);

    std::string caption_;
    std::function<void(HWND)> act_;
    HHOOK hook_ = nullptr;
    HWND target_ = nullptr;
    UINT_PTR timer_ = 0;
    bool seen_ = false;
    bool timedOut_ = false;
    int activations_ = 0;
};

// Runs this thread's messages until `done` holds or `limitMs` passes.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000);

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// The text of the first static control of `dialog` that has one.
std::string StaticText(HWND dialog);

// The folder of the running test program, with its backslash.
std::string TestProgramFolder();

