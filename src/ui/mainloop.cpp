#include "mainloop.h"

#include "help.h"
#include "treeview.h"

namespace {
bool Restart(const KWStart& start) {
    CKWString path = theApp->GetPendingArchivePath();
    // Between the two halves of a restart only the archive path is written,
    // into the store the old object used.
    SettingsRecord store = theApp->Settings();
    DestroyApplication();
    SaveArchivePath(path, store.programDirectory, store.registryRoot, store.registryPath);
    if (!InitialiseApplication(start)) return false;
    theApp->StartTimer();
    return true;
}
}

bool InitialiseApplication(const KWStart& start) {
    CKWTreeView* tree = new CKWTreeView(start.instance);
    theApp = new CKWMainWindow(start.instance, std::unique_ptr<CKWCatalogView>(tree));
    tree->SetMainWindow(theApp);
    theApp->SetProgramDirectory(start.programDirectory);
    SetHelpDirectory(start.programDirectory);
    if (!theApp->Create(start.title)) {
        DestroyApplication();
        return false;
    }
    theApp->Show(start.showCommand);
    return true;
}

void DestroyApplication() {
    if (!theApp) return;
    theApp->Destroy();
    delete theApp;
    theApp = nullptr;
}

bool DispatchLoopMessage(CKWMainWindow& app, HACCEL accelerators, MSG& msg) {
    bool command = accelerators && app.hwnd && TranslateAcceleratorA(app.hwnd, accelerators, &msg);
    if (!command) TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return command;
}

int RunMainLoop(const KWStart& start, HACCEL accelerators) {
    MSG msg;
    for (;;) {
        // Idle steps only while the queue is empty; without a timer the loop
        // polls. While the engine paces a pass, the time until its next
        // document is due is spent waiting for a message, not spinning.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!theApp->OnIdle() && theApp->HasTimer()) break;
            uint32_t wait = theApp->IdleWaitMs();
            if (wait == ENGINE_NOTHING_DUE) wait = theApp->HasTimer() ? INFINITE : 1;
            if (wait) MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 0;
        DispatchLoopMessage(*theApp, accelerators, msg);
        if (theApp->IsRestartRequested() && !Restart(start)) return 0;
    }
}
