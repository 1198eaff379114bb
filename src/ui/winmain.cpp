#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "mainloop.h"
#include "platform/platform.h"
#include "printsetup.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"

namespace {
const int TITLE_ROOM = 40;

// A running instance comes to the front instead of a second one starting.
bool ActivateRunningInstance(const char* title) {
    HWND other = FindWindowA(KW_MAIN_CLASS, title);
    if (!other) return false;
    HWND popup = GetLastActivePopup(other);
    SetForegroundWindow(other);
    if (popup && popup != other) SetForegroundWindow(popup);
    ShowWindow(other, SW_SHOWNORMAL);
    return true;
}

bool ProgramDirectory(CKWString* directory) {
    std::string path;
    if (PlatGetModulePath(&path) != 0 || path.empty()) return false;
    size_t cut = path.find_last_of("\\/");
    *directory = path.substr(0, cut == std::string::npos ? 0 : cut + 1).c_str();
    return true;
}
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    char title[TITLE_ROOM] = "Keepwrite";
    LoadStringA(instance, IDS_WINDOW_TITLE, title, sizeof title);
    if (ActivateRunningInstance(title)) return 0;
    // The system's boxes about missing disks stay on for what the user asks
    // for; the background work switches them off around itself.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // For the tree window's OLE drop target.
    HRESULT ole = OleInitialize(nullptr);

    KWStart start;
    start.instance = instance;
    start.showCommand = showCommand;
    start.title = title;
    // Every start-up failure ends quietly with exit code 0.
    if (!ProgramDirectory(&start.programDirectory)) return 0;
    if (!CKWMainWindow::RegisterWindowClass(instance)) return 0;
    // Page setup lives for the process, across restarts.
    InitPageSetup(ProcessPageSetup());
    int code = 0;
    if (InitialiseApplication(start)) {
        HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
        theApp->StartTimer();
        code = RunMainLoop(start, accelerators);
        if (theApp) theApp->StopTimer();
        DestroyApplication();
    }
    ReleasePageSetup(ProcessPageSetup());
    if (SUCCEEDED(ole)) OleUninitialize();
    return code;
}
