// The main window object: the application's one top-level window, the owner
// of the catalog tree, the engine and the settings, and the router of every
// command. Only one exists at a time (theApp).
#pragma once
#include <windows.h>

#include <memory>

#include "archive/archivedirectory.h"
#include "base/kwstring.h"
#include "catalog/ownerlock.h"
#include "catalog/savepace.h"
#include "core/settings.h"
#include "core/busyindicator.h"
#include "core/layout.h"
#include "dialogssettings.h"
#include "mainparts.h"
#include "window.h"

extern const char KW_MAIN_CLASS[];

class CKWMainWindow : public CKWWindow, public CKWHelpService, public CKWSettingsOwner {
public:
    CKWMainWindow(HINSTANCE instance, std::unique_ptr<CKWCatalogView> catalog);
    ~CKWMainWindow() override;

    // Registers "CKWMainWindow" once per process; false when that fails.
    static bool RegisterWindowClass(HINSTANCE instance);

    // Sets the program directory and with it the INI file and the default archive.
    void SetProgramDirectory(const char* directory);
    // Creates the window with its children, the tree window and the menus.
    bool Create(const char* title);
    // Shows the window; a window that was minimized at the last exit starts minimized.
    void Show(int showCommand);
    // Saves, releases and destroys everything the object made (the shut-down).
    BOOL Destroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // One idle step; nonzero asks for another as soon as the queue is empty.
    int OnIdle();
    // How long the idle loop may wait for a message before the next idle
    // step has anything to do (the engine's pacing); 0: step again at once.
    uint32_t IdleWaitMs() const;
    bool StartTimer();
    void StopTimer();
    bool HasTimer() const { return timer != 0; }

    // The settings sheet's owner: its archive path and a change of it.
    void RequestArchivePathChange(const char* path) override;
    CKWString GetConfiguredArchivePath() override { return settings.configuredArchivePath; }
    void RequestReload();
    bool IsRestartRequested() const { return restartRequested; }
    CKWString GetPendingArchivePath() const { return pendingArchivePath; }

    // Asks before the exit unless the window is minimized; posts the quit message when confirmed.
    bool ConfirmExit();
    bool QueryEndSession();
    void EndSession(bool ending);

    void ShowHelp(const HELPINFO* request) override;
    void CloseHelp();
    void ShowAbout();
    // Refresh: every volume is tested again and a space hold is lifted.
    void Refresh();

    HWND TreeWindow() const { return tree ? tree->GetWindow() : nullptr; }
    HINSTANCE Instance() const { return instance; }
    // The busy indicator's state and the frames its strip holds.
    const CKWBusyIndicator& Busy() const { return busy; }
    int32_t BusyFrameCount() const { return busyFrameCount; }
    // The catalog tree the commands act on.
    CKWCatalogView& Catalog() { return *tree; }

    // The children the window made, and where they go.
    HWND StatusBar() const { return statusBar; }
    HWND HelpButton() const { return helpButton; }
    HWND DeleteButton() const { return deleteButton; }
    HWND SettingsButton() const { return settingsButton; }
    const KWLayout& Layout() const { return layout; }
    // A system of version 4 or later: the flat tree edge, the top line and Open Containing Folder.
    bool NewShellLook() const { return newShellLook; }
    // The one copy of the settings: the archive location and the window's
    // restored rectangle and minimized state, which the window keeps up to
    // date as it moves; read by Create, written at the shut-down and when the
    // session ends.
    SettingsRecord& Settings() { return settings; }
    const SettingsRecord& Settings() const { return settings; }

private:
    void SaveSettings();
    void CreateDrawingResources();
    void ReleaseDrawingResources();
    void CreateChildren();
    HWND CreateButton(int labelId, int command, DWORD extraStyle, int index);
    void AdjustMenus();
    void FocusTree();
    void RecordPlacement();

    // Messages (mainmessages.cpp).
    bool OnCommand(int command);
    void OnSize();
    void OnDisplayChange(int width, int height);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void UpdateFileMenu(HMENU fileMenu);
    bool OnContextMenu(HWND from, int x, int y);
    void OnTreeNotify(const NMHDR* header);
    HMENU FileMenu() const;

    // Painting (mainpaint.cpp).
    void PaintBackground(HDC dc);
    void DrawBusyFrame(int32_t frame);
    void RunBusyIndicator(bool isBusy, int* moreWork);

    // Makes sure the archive directory exists (one missing level is made) and
    // makes this program its owner; ERR_SHARING_VIOLATION while another
    // process owns it.
    ErrCode PrepareArchiveDirectory(const char* path);

    HWND statusBar = nullptr;
    HWND helpButton = nullptr;
    HWND deleteButton = nullptr;
    HWND settingsButton = nullptr;
    KWLayout layout = {};
    bool newShellLook = false;
    // The placement was recorded as the window was destroyed.
    bool placementAtClose = false;
    bool restartRequested = false;
    CKWString pendingArchivePath;
    bool helpOpened = false;
    CKWCatalogSavePace savePace;
    SettingsRecord settings;

    // Held while this program owns the archive folder; let go after the tree
    // window, whose end saves the catalog. Both outlive the tree and the engine.
    CKWOwnerLock archiveLock;
    KWOwnerKind archiveHolder = OWNER_UNKNOWN;
    CKWArchiveDirectory archiveDirectory;
    std::unique_ptr<CKWCatalogView> tree;
    // Made once the tree window has loaded the catalog, which it walks: none
    // without a catalog, and it goes before the tree window.
    std::unique_ptr<CKWEngineLink> engine;

    // Drawing resources.
    HBRUSH bandBrush = nullptr;
    HBITMAP logoBitmap = nullptr;
    HDC windowDC = nullptr;          // kept: the busy indicator draws outside painting
    HBITMAP busyStrip = nullptr;
    HDC busyStripDC = nullptr;
    HGDIOBJ busyStripPrevious = nullptr;
    SIZE busyFrameSize = {0, 0};
    int32_t busyFrameCount = 0;
    CKWBusyIndicator busy;           // busyFrame, busyAnimating, busyNextTick, busyStartTick

    HINSTANCE instance;
    UINT_PTR timer = 0;
};

// The one main window object, or null before the start and after a failed restart.
// Process-wide: a restart replaces it from inside the main loop, and WinMain
// stops the timer of whichever object is current when the loop ends.
extern CKWMainWindow* theApp;
