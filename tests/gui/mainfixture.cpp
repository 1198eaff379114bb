#include "mainfixture.h"

#include <fstream>
#include <vector>

#include "platform/registry.h"
#include "resources/resource.h"

void MainWindowTest::Open(bool withTree) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(CKWMainWindow::RegisterWindowClass(Instance()));
    catalog = new FakeCatalog(withTree);
    if (prepareCatalog) prepareCatalog(catalog);
    engine = new FakeEngine;
    app.reset(new CKWMainWindow(Instance(), std::unique_ptr<CKWCatalogView>(catalog),
                                std::unique_ptr<CKWEngineLink>(engine)));
    app->SetProgramDirectory(programDirectory.c_str());
    // Settings from the INI file there.
    app->settings.UseRegistry(PLAT_NO_KEY, "");
    ASSERT_TRUE(app->Create("Keepwrite under test"));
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
    if (!LOWORD(SendMessageA(app->statusBar, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text))))
        SendMessageA(app->statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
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
    MapWindowPoints(nullptr, app->hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MainWindowTest::RunLoopMessages() {
    PumpWaiting([this](MSG& msg) { DispatchLoopMessage(*app, accelerators, msg); });
}

bool MainWindowTest::QuitPosted() {
    MSG msg;
    bool posted = false;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) posted = true;
    return posted;
}

void MainWindowTest::SaveWindowShot(HWND window, const std::string& name) {
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KW_SCREENSHOTS", folder, sizeof folder)) return;
    RECT area;
    GetWindowRect(window, &area);
    // A maximized window's frame reaches past the screen's edges.
    RECT screenArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&area, &area, &screenArea);
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, previous);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(row * height);
    GetDIBits(memory, picture, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}
