// A real main window in the test's own process, with recording stand-ins for
// the catalog and the engine, and the program's own resources.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "fakeparts.h"
#include "modal.h"
#include "support/fsfixture.h"
#include "ui/mainloop.h"
#include "ui/mainwindow.h"

// The title the fixture gives its main window.
const char TEST_WINDOW_TITLE[] = "Keepwrite under test";
// The Archive Volume Full dialog's caption, written out so that a changed one shows.
const char VOLUME_FULL_CAPTION[] = "Keepwrite Archive Volume Full";

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { Open(true); }
    void TearDown() override { Close(); }

    void Open(bool withTree);
    void Close();
    HINSTANCE Instance() const { return GetModuleHandleA(nullptr); }
    HMENU Bar() const { return GetMenu(app->hwnd); }
    HMENU Submenu(int index) const { return GetSubMenu(Bar(), index); }
    std::string StatusText() const;
    std::string MenuText(HMENU menu, int position) const;
    // The main window's client area in its own coordinates, and a child's rectangle in them.
    RECT Client() const;
    RECT ChildRect(HWND child) const;
    // Dispatches this thread's waiting messages as the main loop does.
    void RunLoopMessages();
    bool QuitPosted();
    // What the screen shows of `window`, as it is, into the folder named by
    // KW_SCREENSHOTS (nothing when it is not set): something to look at.
    static void SaveWindowShot(HWND window, const std::string& name);

    // Where the window object keeps its INI file and its archive folder; by
    // default a fresh folder, so that each test starts from the defaults.
    TempFolder programFolder;
    std::string programDirectory = programFolder.Path() + "\\";
    FakeCatalog* catalog = nullptr;
    // Made with the tree window, owned by the window; null without a tree.
    FakeEngine* engine = nullptr;
    std::unique_ptr<CKWMainWindow> app;
    HACCEL accelerators = nullptr;
};
