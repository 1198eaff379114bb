// Starting the real program and finding its windows, each wait bounded.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// A copy of Keepwrite.exe in a fresh folder of its own, so that what the
// program writes beside itself stays out of the build.
class ProgramCopy {
public:
    ProgramCopy();
    ~ProgramCopy();
    const std::string& Path() const { return exe_; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_, exe_;
};

class RunningProgram {
public:
    explicit RunningProgram(const std::string& exe);
    ~RunningProgram();  // ends the program if it still runs
    bool Started() const { return process_ != nullptr; }
    // Waits for the program's exit; false when it still runs after `ms`.
    bool WaitForExit(DWORD ms, DWORD* exitCode);
    bool IsRunning() const;

private:
    HANDLE process_ = nullptr;
};

// The top-level window of class and title, waiting up to `ms` for it.
HWND WaitForWindow(const char* className, const char* title, DWORD ms);
// Such a window that is not `other`, waiting up to `ms` for one.
HWND WaitForOtherWindow(const char* className, const char* title, HWND other, DWORD ms);
// Whether `done` came true within `ms`, testing it again every few milliseconds.
bool WaitFor(const std::function<bool()>& done, DWORD ms);
