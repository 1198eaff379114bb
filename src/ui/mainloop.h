// The application's life: building the main window object, the idle-driven
// main loop with its restart, and the shut-down.
#pragma once
#include <windows.h>

#include "base/kwstring.h"
#include "mainwindow.h"

struct KWStart {
    HINSTANCE instance = nullptr;
    int showCommand = SW_SHOWNORMAL;
    CKWString title;             // IDS_WINDOW_TITLE; also the key of the single-instance test
    CKWString programDirectory;  // ends with a backslash
};

// Builds theApp with its window; false (theApp none) when that fails.
bool InitialiseApplication(const KWStart& start);
// Destroys theApp (settings and catalog saved) and deletes it.
void DestroyApplication();

// Passes one message to its window, through the accelerators of the main
// window `app` first; answers whether it became a command.
bool DispatchLoopMessage(CKWMainWindow& app, HACCEL accelerators, MSG& msg);

// Runs until the quit message, or until a restart fails; answers the exit code.
int RunMainLoop(const KWStart& start, HACCEL accelerators);
