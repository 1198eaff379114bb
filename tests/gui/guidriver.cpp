/*
 * Runs a private copy of the built program as a separate process and waits on its windows and its
 * exit. ProgramCopy makes the folder and empties it at the end; RunningProgram holds the process
 * handle. Declare the RunningProgram after its ProgramCopy, so that the process has ended before
 * its folder is deleted. The waiting functions poll against a time limit in milliseconds.
 */
#include "guidriver.h"

#include <cstring>

#include "modal.h"
#include "support/fsfixture.h"

ProgramCopy::ProgramCopy() {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    folder_ = MakeFreshFolder(tmp);
    exe_ = folder_ + "\\" KW_PROGRAM_NAME;
    std::string built = BuiltProgramFolder() + KW_PROGRAM_NAME;
    CopyFileA(built.c_str(), exe_.c_str(), FALSE);
}

namespace {
// Contents go first, since RemoveDirectoryA removes only an empty folder.
void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // Following these two entries would recurse into the same folder or climb to its
            // parent.
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveFolder(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}
}

// What the program left beside itself (its archive folder among it) goes with the folder.
ProgramCopy::~ProgramCopy() { RemoveFolder(folder_); }

RunningProgram::RunningProgram(const std::string& exe) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Quoted so that a space in the path does not split the program's name.
    std::string cmd = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    WaitForInputIdle(process_, 20000);
}

RunningProgram::~RunningProgram() {
    if (!process_) return;
    if (IsRunning()) {
        TerminateProcess(process_, 99);
        // TerminateProcess returns before the process is gone, and its exe cannot be deleted until
        // then.
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

bool RunningProgram::WaitForExit(DWORD ms, DWORD* exitCode) {
    // On a timeout `exitCode` is left untouched and the handle stays open, so the call can be
    // repeated.
    if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_, exitCode);
    return true;
}

bool RunningProgram::IsRunning() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

HWND WaitForWindow(const char* className, const char* title, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(className, title);
        // The window is looked for before the clock is checked, so a limit of 0 still looks once.
        if (w || GetTickCount() - start > ms) return w;
        // Nothing to wait on across processes but the clock: a short, bounded poll.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

// Passes over `other`, but FindWindowA reports just one match, so the new window is found once it
// comes ahead of `other` or `other` is gone.
HWND WaitForOtherWindow(const char* className, const char* title, HWND other, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(className, title);
        if (w && w != other) return w;
        if (GetTickCount() - start > ms) return nullptr;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        // New input ends this wait early but is not dispatched here; `done` is simply asked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}
