/*
 * Builds the main window, drives it while idle and takes it down. Create loads the settings first,
 * since the window's place and the archive folder come from them, then locks the folder, has the
 * tree load its catalog and makes the engine that walks it; Destroy drops the engine before the
 * tree. In between, the main loop calls OnIdle, which steps the engine and saves the catalog when
 * that is due. Requests for another archive path or a reload are only noted here, and the main
 * loop carries them out by building a new object.
 */
#include "mainwindow.h"

#include <commctrl.h>

#include "base/paths.h"
#include "catalog/catalogfile.h"
#include "catalog/ownerlock.h"
#include "messages.h"
#include "platform/platform.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"
#include "about.h"
#include "filetypes.h"
#include "help.h"
#include "uinames.h"
#include "volumefull.h"

const char KW_MAIN_CLASS[] = "CKWMainWindow";
// Set by InitialiseApplication and null again after DestroyApplication; a restart puts a new
// object here, so a copy of the pointer must not be kept across one.
CKWMainWindow* theApp = nullptr;

CKWMainWindow::CKWMainWindow(HINSTANCE instance, std::unique_ptr<CKWCatalogView> catalog)
    : tree(std::move(catalog)), instance(instance) {
    newShellLook = NewerShell();
}

CKWMainWindow::~CKWMainWindow() {
    if (hwnd || windowDC || bandBrush) Destroy();
}

bool CKWMainWindow::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = StaticWindowProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // No background brush: the band and the logo are painted on erasing.
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    wc.lpszClassName = KW_MAIN_CLASS;
    // A class that is already registered counts as success, so a second call in the same process
    // is harmless.
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Has to precede Create, which loads the settings from the store selected here.
void CKWMainWindow::SetProgramDirectory(const char* directory) {
    settings.SetProgramDirectory(directory);
    SelectSettingsBackend(&settings);
}

bool CKWMainWindow::Create(const char* title) {
    // Goes in before the load; afterwards it would overwrite the rectangle just read.
    settings.normalRect = SETTINGS_DEFAULT_RECT;
    ::LoadSettings(&settings);
    SettingsRect& normal = settings.normalRect;
    int32_t x = normal.left, y = normal.top;
    int32_t w = normal.right - normal.left, h = normal.bottom - normal.top;
    // Position and size are fitted, then turned back into edges: edges 50 and 690 give a width of
    // 640, and a window moved to x = 0 is stored as 0 and 640.
    if (FitOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &x, &y, &w, &h))
        normal = {x, y, x + w, y + h};
    HWND window = CreateWindowExA(0, KW_MAIN_CLASS, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w, h,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    Attach(window);
    // Also computes the layout, from which CreateChildren takes the places of the buttons, so the
    // two cannot change places.
    CreateDrawingResources();
    CreateChildren();
    RECT client;
    GetClientRect(hwnd, &client);
    RECT statusRect = {};
    GetWindowRect(statusBar, &statusRect);
    FitLayout(client.right, client.bottom, statusRect.bottom - statusRect.top, newShellLook, &layout);
    RECT area = {layout.tree.left, layout.tree.top, layout.tree.left + layout.tree.width,
                 layout.tree.top + layout.tree.height};
    int warning = 0, warningCaption = 0;
    // Each step needs the one before it: folder, lock, tree, engine. Whichever fails, the window
    // stays and Create still answers true, only without a catalog and with a warning.
    ErrCode prepared = PrepareArchiveDirectory(settings.archivePath);
    if (prepared == ERR_SHARING_VIOLATION) {
        // Another process keeps versions there: two owners would undo each other's catalog.
        warning = IDS_ARCHIVE_IN_USE;
        warningCaption = IDS_ARCHIVE_IN_USE_CAPTION;
    } else if (prepared != 0) {
        warning = IDS_ARCHIVE_NOT_FOUND;
        warningCaption = IDS_ARCHIVE_NOT_FOUND_CAPTION;
    } else if (tree->CreateTreeWindow(hwnd, area, archiveDirectory)) {
        engine = tree->MakeEngine(archiveDirectory, settings.drivePolicy);
        ShowWindow(tree->GetWindow(), SW_SHOW);
        // Building the tree from the catalog file is no change to save.
        tree->ClearChanged();
    } else {
        warning = IDS_ARCHIVE_UNREADABLE;
        warningCaption = IDS_ARCHIVE_UNREADABLE_CAPTION;
    }
    // The sheet opens once the main loop runs, over the shown window.
    std::string text = LoadText(instance, warning);
    // Only this text has places to fill: the archive path and the kind of owner that
    // PrepareArchiveDirectory found holding the lock.
    if (warning == IDS_ARCHIVE_IN_USE)
        text = FillInserts(text.c_str(), settings.archivePath, OwnerKindName(archiveHolder)).Get();
    if (warning && AskOkCancel(instance, hwnd, text, warningCaption))
        PostMessageA(hwnd, WM_COMMAND, CMD_SETTINGS, 0);
    AdjustMenus();
    return true;
}

// Gives up a lock held from before, then makes the folder and locks it. Callers see a failure to
// create the folder or a lock held elsewhere; other lock failures answer 0.
ErrCode CKWMainWindow::PrepareArchiveDirectory(const char* path) {
    archiveLock.Release();
    archiveDirectory.SetPath(path);
    if (ErrCode err = archiveDirectory.Create()) return err;
    ErrCode locked = archiveLock.Take(path, OWNER_PROGRAM, &archiveHolder);
    // Only the holder of the lock may clean up, as the files could otherwise belong to a running
    // owner.
    if (!locked) RemoveStaleCatalogFiles(path, tree->CatalogFileName());
    // A folder that takes no lock file takes no catalog either: nobody can
    // change it, and its tree can still be shown.
    return locked == ERR_SHARING_VIOLATION ? locked : 0;
}

void CKWMainWindow::Show(int showCommand) {
    // Showing records the placement, which clears the mark that was read.
    bool startMinimized = settings.minimized;
    ShowWindow(hwnd, showCommand);
    // Without a tree the window stays open, so that the user sees that the catalog is missing.
    if (startMinimized && TreeWindow()) ShowWindow(hwnd, SW_MINIMIZE);
    UpdateWindow(hwnd);
}

// The order matters: the settings are saved while the window can still tell its placement, the
// engine goes before the tree it walks, and destroying the tree saves the catalog. The device
// context is released before its window goes.
BOOL CKWMainWindow::Destroy() {
    CloseHelp();
    if (engine) engine->SetEnabled(false);
    SaveSettings();
    for (HWND* button : {&helpButton, &deleteButton, &settingsButton}) {
        if (*button) DestroyWindow(*button);
        *button = nullptr;
    }
    engine.reset();
    tree->DestroyTreeWindow();
    ReleaseDrawingResources();
    StopTimer();
    // After the close box the window is already gone, but the steps above were still needed.
    if (!hwnd) return TRUE;
    return CKWWindow::Destroy();
}

// Does one slice of background work. Answers 1 while there is more to do, so RunMainLoop comes
// back after the engine's wait; on 0 the loop blocks for a message if a timer runs.
int CKWMainWindow::OnIdle() {
    // A change made by the user (a command, a dialog) is saved at once; the
    // engine's at the pace, while its work goes on.
    bool userChange = TreeWindow() && tree->IsChanged();
    // Comes after the changed mark is read, because a step can change the catalog itself and would
    // then pass for the user.
    int moreWork = engine && engine->Step() ? 1 : 0;
    // With moreWork 1 and a user change the middle argument is false, as if the engine were at
    // rest, so the save need not wait for its work to end.
    if (TreeWindow() && savePace.Due(tree->IsChanged(), moreWork && !userChange, GetTickCount())) {
        savePace.Saved();
        // A failed save is not reported; the mark is cleared all the same.
        // Background work: a missing disk must not bring up the system's box.
        uint32_t previous = PlatSuppressErrorBoxesFor();
        tree->SaveCatalog();
        PlatRestoreErrorBoxes(previous);
        tree->ClearChanged();
    }
    // Can raise moreWork to 1, which keeps the idle steps coming while the picture moves.
    RunBusyIndicator(engine && engine->GetJobSteps() >= 2, &moreWork);
    if (engine && engine->IsVolumeFull()) {
        SetForegroundWindow(hwnd);
        KWVolumeFullDialog dialog;
        dialog.archivePath = settings.archivePath;
        dialog.help = this;
        RunVolumeFullDialog(instance, hwnd, dialog);
        // Cleared after the box has closed; left set, it would bring the box up again at the next
        // idle step.
        engine->ClearVolumeFull();
    }
    return moreWork;
}

// Without an engine the answer is 0, which makes the main loop go on without waiting.
uint32_t CKWMainWindow::IdleWaitMs() const { return engine ? engine->MillisecondsUntilDue() : 0; }

bool CKWMainWindow::StartTimer() {
    // A running timer is kept, so repeated calls are harmless. If none can be had, the main loop
    // polls instead.
    if (hwnd && !timer) timer = SetTimer(hwnd, KW_IDLE_TIMER, KW_IDLE_TIMER_MS, nullptr);
    return timer != 0;
}

void CKWMainWindow::StopTimer() {
    if (timer && hwnd) KillTimer(hwnd, KW_IDLE_TIMER);
    timer = 0;
}

// The comparison ignores case, so retyping the same path in capitals does not restart while a
// catalog is open.
void CKWMainWindow::RequestArchivePathChange(const char* path) {
    // Without a catalog every path restarts, even the same one.
    if (!TreeWindow() || !EqualNoCase(path, settings.configuredArchivePath)) {
        restartRequested = true;
        pendingArchivePath = path;
    }
}

void CKWMainWindow::RequestReload() {
    restartRequested = true;
    pendingArchivePath = settings.configuredArchivePath;
}

bool CKWMainWindow::ConfirmExit() {
    // A minimized window closes without asking.
    bool confirmed = settings.minimized || AskOkCancel(instance, hwnd, IDS_CONFIRM_EXIT, IDS_CONFIRM_EXIT_CAPTION);
    if (confirmed) PostQuitMessage(0);
    return confirmed;
}

bool CKWMainWindow::QueryEndSession() {
    if (!engine || !engine->IsWorking()) return true;
    return AskOkCancel(instance, hwnd, IDS_STILL_WORKING, IDS_STILL_WORKING_CAPTION);
}

void CKWMainWindow::EndSession(bool ending) {
    if (!ending) return;
    if (engine) engine->SetEnabled(false);
    // The process may be ended once this message is answered, so nothing can be left for Destroy
    // to save.
    if (TreeWindow()) tree->SaveCatalog();
    SaveSettings();
}

void CKWMainWindow::ShowHelp(const HELPINFO* request) {
    if (::ShowHelp(hwnd, request)) helpOpened = true;
}

// Closes help only if this window opened it. The global function needs its `::`, or the member
// would call itself without end.
void CKWMainWindow::CloseHelp() {
    if (!helpOpened) return;
    ::CloseHelp();
    helpOpened = false;
}

void CKWMainWindow::ShowAbout() { RunAboutBox(instance, hwnd); }

void CKWMainWindow::Refresh() {
    if (!engine) return;
    engine->ForgetVolumeTestTimes();
    engine->ResetSpaceThreshold();
}

void CKWMainWindow::SaveSettings() {
    if (hwnd) RecordPlacement();
    // A window closed with its close box is gone by now; the placement it
    // had when it went is kept all the same.
    ::SaveSettings(settings, hwnd != nullptr || placementAtClose);
}

void CKWMainWindow::CreateDrawingResources() {
    bandBrush = CreateSolidBrush(RGB(192, 192, 192));
    logoBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_LOGO));
    windowDC = GetDC(hwnd);
    busyStrip = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_BUSY));
    BITMAP strip = {};
    // If the strip is missing, busyStripDC stays null and DrawBusyFrame draws nothing.
    if (busyStrip && GetObjectA(busyStrip, sizeof strip, &strip)) {
        busyStripDC = CreateCompatibleDC(windowDC);
        busyStripPrevious = SelectObject(busyStripDC, busyStrip);
        POINT size = {KW_BUSY_FRAME_WIDTH, strip.bmHeight};
        // BitBlt counts in logical units, so the frame size in pixels is converted for this
        // window.
        DPtoLP(windowDC, &size, 1);
        busyFrameSize = {size.x, size.y};
        // The frames lie side by side: a strip ten frame widths wide gives 10, and a remainder is
        // dropped.
        busyFrameCount = strip.bmWidth / KW_BUSY_FRAME_WIDTH;
    }
    LONG units = GetDialogBaseUnits();
    ComputeLayout(LOWORD(units), HIWORD(units), newShellLook, &layout);
}

// Runs from Destroy and again from WM_DESTROY; the fields set to null make the second run do
// nothing.
void CKWMainWindow::ReleaseDrawingResources() {
    if (bandBrush) DeleteObject(bandBrush);
    if (logoBitmap) DeleteObject(logoBitmap);
    if (busyStripDC) {
        // A bitmap cannot be deleted while a device context has it selected, so the earlier one
        // goes back first.
        SelectObject(busyStripDC, busyStripPrevious);
        DeleteDC(busyStripDC);
    }
    if (busyStrip) DeleteObject(busyStrip);
    if (windowDC && hwnd) ReleaseDC(hwnd, windowDC);
    bandBrush = nullptr;
    logoBitmap = nullptr;
    busyStripDC = nullptr;
    busyStripPrevious = nullptr;
    busyStrip = nullptr;
    windowDC = nullptr;
    busyFrameCount = 0;
}

void CKWMainWindow::CreateChildren() {
    statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(IDC_STATUS_BAR), instance, nullptr);
    // Simple mode shows a single text, the one OnMenuSelect sets through SB_SIMPLEID.
    SendMessageA(statusBar, SB_SIMPLE, TRUE, 0);
    helpButton = CreateButton(IDS_HELP_BUTTON, CMD_HELP_TOPICS, WS_CLIPSIBLINGS, 0);
    deleteButton = CreateButton(IDS_DELETE_BUTTON, CMD_DELETE, 0, 1);
    settingsButton = CreateButton(IDS_SETTINGS_BUTTON, CMD_SETTINGS, 0, 2);
}

// The command number doubles as the control's identifier, so a click arrives as WM_COMMAND and
// runs through OnCommand like a menu choice. `index` picks the button's row in layout.buttonY.
HWND CKWMainWindow::CreateButton(int labelId, int command, DWORD extraStyle, int index) {
    HWND button = CreateWindowExA(0, "BUTTON", LoadText(instance, labelId).c_str(),
                                  WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | extraStyle, layout.buttonX,
                                  layout.buttonY[index], layout.buttonWidth, layout.buttonHeight, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(command)), instance, nullptr);
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = GetStockObject(SYSTEM_FONT);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

void CKWMainWindow::AdjustMenus() {
    HMENU menu = GetMenu(hwnd);
    if (!newShellLook) DeleteMenu(menu, CMD_OPEN_FOLDER, MF_BYCOMMAND);
    if (!TreeWindow()) {
        // UpdateFileMenu touches only commands that follow the selection, so this one stays grey.
        EnableMenuItem(menu, CMD_PRINT_WINDOW, MF_BYCOMMAND | MF_GRAYED);
        // A window without a catalog never starts minimized.
        settings.minimized = false;
    }
}

void CKWMainWindow::FocusTree() {
    // Only while this window is active: focusing would also activate it, over
    // a help viewer that has just opened.
    if (TreeWindow() && GetActiveWindow() == hwnd) SetFocus(TreeWindow());
}

// Takes the restored position, which stays valid while the window is minimized or maximized. If it
// cannot be read, the last rectangle is kept and only the minimized mark is cleared.
void CKWMainWindow::RecordPlacement() {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd, &placement)) {
        settings.minimized = false;
        return;
    }
    const RECT& normal = placement.rcNormalPosition;
    settings.normalRect = {normal.left, normal.top, normal.right, normal.bottom};
    settings.minimized = IsIconic(hwnd) != FALSE;
}
