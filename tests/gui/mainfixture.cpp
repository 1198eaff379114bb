/*
 * Puts up a real main window around a fake catalog for each test and takes it down again. Open
 * gives the window object its program folder and INI settings before creating the window, and
 * picks up the engine afterwards; Close destroys the window and removes a leftover quit message.
 * The other helpers read texts and rectangles, or run waiting messages through the main loop's own
 * dispatch.
 */
#include "mainfixture.h"


#include "platform/registry.h"
#include "screenshot.h"
#include "resources/resource.h"

void MainWindowTest::Open(bool withTree) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(CKWMainWindow::RegisterWindowClass(Instance()));
    // Owned by the window object from the next line on; the member is a plain pointer, good only
    // until `app` is reset.
    catalog = new FakeCatalog(withTree);
    app.reset(new CKWMainWindow(Instance(), std::unique_ptr<CKWCatalogView>(catalog)));
    app->SetProgramDirectory(programDirectory.c_str());
    // Settings from the INI file there.
    app->Settings().UseRegistry(PLAT_NO_KEY, "");
    ASSERT_TRUE(app->Create(TEST_WINDOW_TITLE));
    engine = catalog->engine;
    app->Show(SW_SHOWNORMAL);
    accelerators = LoadAcceleratorsA(Instance(), MAKEINTRESOURCEA(IDA_MAIN));
    PumpWaiting();
}

void MainWindowTest::Close() {
    if (app) app->Destroy();
    app.reset();
    QuitPosted();
}

std::string MainWindowTest::StatusText() const {
    char text[512] = {};
    // Which index reads the simple text differs between platforms; the
    // window only ever writes the simple one.
    if (!LOWORD(SendMessageA(app->StatusBar(), SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text))))
        SendMessageA(app->StatusBar(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string MainWindowTest::MenuText(HMENU menu, int position) const {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

RECT MainWindowTest::Client() const {
    RECT client;
    GetClientRect(app->hwnd, &client);
    return client;
}

RECT MainWindowTest::ChildRect(HWND child) const {
    RECT r;
    GetWindowRect(child, &r);
    // The rectangle is converted as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, app->hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MainWindowTest::RunLoopMessages() {
    PumpWaiting([this](MSG& msg) { DispatchLoopMessage(*app, accelerators, msg); });
}

// Takes the message out as it looks, so a second call answers false.
bool MainWindowTest::QuitPosted() {
    MSG msg;
    bool posted = false;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) posted = true;
    return posted;
}

void MainWindowTest::SaveWindowShot(HWND window, const std::string& name) { SaveWindowPicture(window, name); }
