// Closing, logging off, restart requests and the idle step of the main window.
#include "mainfixture.h"
#include "resources/resource.h"
#include "support/fsfixture.h"
#include "ui/messages.h"

#include <algorithm>

namespace {
// Compared whole with the last text in the box, so the line breaks and the space before the blank
// line count too.
const char* const EXIT_TEXT =
    "If you exit the Keepwrite application,\nany document and file changes you make\nwill not be captured in the "
    "Keepwrite database. \n\n(Hint: you may just want to minimize...)\n\nDo you want to exit anyway?";
// Also compared whole: the two spaces after "now," belong to the expected text.
const char* const STILL_WORKING_TEXT =
    "Keepwrite is still working on some document changes you made.\n\nIf Keepwrite is forced to exit now,  file "
    "changes you made\nwill not be captured in the Keepwrite database. \n\nDo you want to exit/logoff Windows anyway?";

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}

// The message is sent, not posted, so the call returns only once the box has been answered. Cancel
// must leave the window in place and no WM_QUIT in the queue.
TEST_F(MainWindowTest, ClosingAsksAndCancelKeepsTheWindow) {
    // Must exist before the message is sent: while the box is up, the send does not return and
    // nothing further down could answer it.
    ModalAnswerer answer(PressAll({IDCANCEL}));
    SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(1, answer.Count());
    EXPECT_FALSE(answer.TimedOut());
    EXPECT_EQ("Keepwrite - Confirm Exit", answer.Box().caption);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(answer.Box().texts.empty());
    EXPECT_EQ(EXIT_TEXT, answer.Box().texts.back());
    EXPECT_TRUE(Contains(answer.Box().buttons, IDOK));
    EXPECT_TRUE(Contains(answer.Box().buttons, IDCANCEL));
    EXPECT_TRUE(IsWindow(app->hwnd));
    EXPECT_FALSE(QuitPosted());
}

TEST_F(MainWindowTest, ClosingConfirmedDestroysTheWindowAndEndsTheLoop) {
    // The handle is copied first because the window object sets its own to null on the way out,
    // and IsWindow on null would be false whatever had happened.
    HWND window = app->hwnd;
    ModalAnswerer answer(PressAll({IDOK}));
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(1, answer.Count());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, app->hwnd);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(MainWindowTest, ClosingWhileMinimizedAsksNothing) {
    ShowWindow(app->hwnd, SW_MINIMIZE);
    // Makes sure the minimized state has reached the settings, so that the missing question below
    // has the cause this test is about.
    ASSERT_TRUE(app->Settings().minimized);
    HWND window = app->hwnd;
    // If a box did appear, Cancel would be pressed and the count would be 1. The shorter limit
    // closes a dialog that the click does not.
    ModalAnswerer answer(PressAll({IDCANCEL}), 3000);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, answer.Count());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(QuitPosted());
}

// Unlike WM_CLOSE, a confirmed Exit leaves the window standing with only a WM_QUIT waiting.
// Destroying the window is left to the fixture's Close.
TEST_F(MainWindowTest, ExitCommandOnlyPostsTheQuitMessage) {
    ModalAnswerer answer(PressAll({IDOK}));
    SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(CMD_EXIT, 0), 0);
    EXPECT_EQ(1, answer.Count());
    EXPECT_TRUE(IsWindow(app->hwnd));
    EXPECT_TRUE(QuitPosted());
}

// The return value of WM_QUERYENDSESSION is the vote on the log-off. With an idle engine it is
// TRUE without a box; with a working one, Cancel gives FALSE and OK gives TRUE.
TEST_F(MainWindowTest, LogOffAsksOnlyWhileAJobRuns) {
    {
        // Each answerer has its own block, because the destructor clears the one active pointer.
        // If the next were made before this one went, it would be left without its callbacks.
        ModalAnswerer answer(PressAll({IDCANCEL}), 3000);
        EXPECT_EQ(TRUE, SendMessageA(app->hwnd, WM_QUERYENDSESSION, 0, 0));
        EXPECT_EQ(0, answer.Count());
    }
    engine->working = true;
    {
        ModalAnswerer answer(PressAll({IDCANCEL}));
        EXPECT_EQ(FALSE, SendMessageA(app->hwnd, WM_QUERYENDSESSION, 0, 0));
        EXPECT_EQ(1, answer.Count());
        EXPECT_EQ("Keepwrite -Still Working!", answer.Box().caption);
        ASSERT_FALSE(answer.Box().texts.empty());
        EXPECT_EQ(STILL_WORKING_TEXT, answer.Box().texts.back());
    }
    {
        ModalAnswerer answer(PressAll({IDOK}));
        EXPECT_EQ(TRUE, SendMessageA(app->hwnd, WM_QUERYENDSESSION, 0, 0));
    }
}

// WM_ENDSESSION carries in wParam whether the session really ends. FALSE means the log-off was
// called off, so the engine stays enabled and nothing is saved; TRUE disables it and saves once.
TEST_F(MainWindowTest, EndOfSessionStopsTheEngineAndSavesTheCatalog) {
    SendMessageA(app->hwnd, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(engine->enabled);
    EXPECT_EQ(0, catalog->calls["SaveCatalog"]);
    SendMessageA(app->hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(engine->enabled);
    EXPECT_EQ(1, catalog->calls["SaveCatalog"]);
}

TEST_F(MainWindowTest, IconTitleFontAndWindowMetricsChangesAskForAReload) {
    struct Case { WPARAM parameter; bool reload; };
    for (const Case& c : {Case{SPI_SETDESKWALLPAPER, false}, Case{SPI_SETICONTITLELOGFONT, true},
                         Case{SPI_SETNONCLIENTMETRICS, true}}) {
        // Each case on a window that has asked for nothing yet.
        Close();
        Open(true);
        // The configured path is replaced by one the window was not opened with, so that the
        // pending path can be seen to come from the settings at the time of the message.
        CKWString configured = app->Settings().configuredArchivePath;
        app->Settings().configuredArchivePath = "D:\\Versions";
        SendMessageA(app->hwnd, WM_SETTINGCHANGE, c.parameter, 0);
        EXPECT_EQ(c.reload, app->IsRestartRequested()) << "parameter " << c.parameter;
        if (c.reload) {
            EXPECT_STREQ("D:\\Versions", app->GetPendingArchivePath());
        }
        // The next window starts in the same archive folder.
        app->Settings().configuredArchivePath = configured;
    }
}

// Paths are compared without regard to case: "c:\ARCHIVE" is the same folder as "C:\Archive" and
// asks for nothing, while "C:\Elsewhere" asks for a restart and is kept as the pending path.
TEST_F(MainWindowTest, ArchivePathChangesRestartUnlessTheSamePathWithACatalog) {
    app->Settings().configuredArchivePath = "C:\\Archive";
    app->RequestArchivePathChange("c:\\ARCHIVE");
    EXPECT_FALSE(app->IsRestartRequested());
    app->RequestArchivePathChange("C:\\Elsewhere");
    EXPECT_TRUE(app->IsRestartRequested());
    EXPECT_STREQ("C:\\Elsewhere", app->GetPendingArchivePath());
}

// The first call finds nothing to save and an engine that answers 0, so it returns 0 after one
// step. In the second, the catalog is saved and its changed flag dropped, and the engine's answer
// of 1 is passed on as a request for another idle call.
TEST_F(MainWindowTest, IdleStepSavesAChangedCatalogAndReportsMoreWork) {
    EXPECT_EQ(0, app->OnIdle());
    EXPECT_EQ(1, engine->steps);
    catalog->changed = true;
    engine->stepAnswer = 1;
    EXPECT_EQ(1, app->OnIdle());
    EXPECT_EQ(1, catalog->calls["SaveCatalog"]);
    EXPECT_FALSE(catalog->changed);
}

// The idle step's catalog save is background work: no box about a missing
// disk while it runs, and the mode the process had before afterwards.
TEST_F(MainWindowTest, IdleSaveRunsWithoutMissingDiskBoxesAndRestoresTheMode) {
    // SetErrorMode returns the mode it replaces, which is how this test reads it. The mode belongs
    // to the whole process, so the original is put back at the end.
    const UINT original = SetErrorMode(0);
    for (UINT before : {0u, static_cast<UINT>(SEM_NOGPFAULTERRORBOX)}) {
        SCOPED_TRACE(before);
        SetErrorMode(before);
        catalog->changed = true;
        app->OnIdle();
        // Only the two flags against disk boxes are compared, since the mode during the save may
        // carry others, such as the one set in the second round.
        EXPECT_EQ(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX,
                  catalog->errorModeAtSave & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
        // Reads the mode left by the idle step and resets it to 0 in the same call.
        UINT after = SetErrorMode(0);
        EXPECT_EQ(before, after);
    }
    SetErrorMode(original);
}

// One job step does not start the animation, and the idle step answers 0. At two steps it starts,
// shows frame 1 and answers 1, so that the loop comes back for the next frame.
TEST_F(MainWindowTest, BusyIndicatorRunsFromTheSecondJobStepUntilItsCycleEnds) {
    engine->jobSteps = 1;
    EXPECT_EQ(0, app->OnIdle());
    EXPECT_FALSE(app->Busy().busyAnimating);
    engine->jobSteps = 2;
    EXPECT_EQ(1, app->OnIdle());
    EXPECT_TRUE(app->Busy().busyAnimating);
    EXPECT_EQ(1, app->Busy().busyFrame);
    // Nine frames are numbered 0 to 8, so from frame 1 the cycle still has to pass the last one
    // before it is back at 0.
    ASSERT_EQ(9, app->BusyFrameCount());
    engine->jobSteps = 0;
    // Still running after the job: the loop keeps polling until frame 0 comes round.
    EXPECT_TRUE(PumpUntil([&] { return app->OnIdle() == 0; }, 5000));
    EXPECT_EQ(0, app->Busy().busyFrame);
}

// The dialog is modal and opens inside the idle step, so OnIdle returns only after OK. The flag
// must be cleared exactly once, or a later idle step would show the dialog again.
TEST_F(MainWindowTest, FullVolumeShowsTheDialogOnceAndClearsTheFlag) {
    engine->volumeFull = true;
    ModalAnswerer answer(PressAll({IDOK}));
    app->OnIdle();
    EXPECT_EQ(1, answer.Count());
    EXPECT_EQ(VOLUME_FULL_CAPTION, answer.Box().caption);
    EXPECT_EQ(1, engine->volumeFullCleared);
    EXPECT_FALSE(engine->volumeFull);
}

TEST_F(MainWindowTest, ActivationGivesTheTreeTheFocus) {
    // The focus starts on another control, so that finding it on the tree afterwards is the work
    // of the activation message.
    SetFocus(app->HelpButton());
    SendMessageA(app->hwnd, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(catalog->GetWindow(), GetFocus());
}

TEST_F(MainWindowTest, PlacementFollowsMovesAndResizes) {
    // SetWindowPos takes a width and a height, the settings keep edges: 40 + 600 gives right 640,
    // and 50 + 420 gives bottom 470.
    SetWindowPos(app->hwnd, nullptr, 40, 50, 600, 420, SWP_NOZORDER);
    EXPECT_EQ(40, app->Settings().normalRect.left);
    EXPECT_EQ(50, app->Settings().normalRect.top);
    EXPECT_EQ(640, app->Settings().normalRect.right);
    EXPECT_EQ(470, app->Settings().normalRect.bottom);
    ShowWindow(app->hwnd, SW_MAXIMIZE);
    EXPECT_FALSE(app->Settings().minimized);
    EXPECT_EQ(640, app->Settings().normalRect.right) << "a maximized window keeps its restored rectangle";
    ShowWindow(app->hwnd, SW_MINIMIZE);
    EXPECT_TRUE(app->Settings().minimized);
}

TEST_F(MainWindowTest, DisplayChangeBringsAWindowOffTheScreenBack) {
    // The window spans 900 to 1300, wholly to the right of the 800 pixels announced next. It is
    // moved so that its right edge meets the screen's: 800 - 400 = 400. The top stays at 100, as
    // 100 + 300 fits into 600.
    SetWindowPos(app->hwnd, nullptr, 900, 100, 400, 300, SWP_NOZORDER);
    // The new size is given only in the message, width in the low word and height in the high
    // word; the real display does not change.
    SendMessageA(app->hwnd, WM_DISPLAYCHANGE, 24, MAKELPARAM(800, 600));
    EXPECT_EQ(400, app->Settings().normalRect.left);
    RECT r;
    GetWindowRect(app->hwnd, &r);
    EXPECT_EQ(400, r.left);
    EXPECT_EQ(100, r.top);
}

// The exact list of buttons is compared, so an extra button fails the test as well as a missing
// one. The owner must be the window passed in, which is what keeps the box in front of it.
TEST_F(MainWindowTest, ShowOperationFailedIsAWarningWithOneOkButton) {
    ModalAnswerer answer(PressAll({IDOK}));
    ShowOperationFailed(Instance(), app->hwnd);
    ASSERT_EQ(1, answer.Count());
    EXPECT_EQ("Keepwrite", answer.Box().caption);
    ASSERT_FALSE(answer.Box().texts.empty());
    EXPECT_EQ("The operation could not be completed\nbecause an error occurred.", answer.Box().texts.back());
    EXPECT_EQ(std::vector<int>{IDOK}, answer.Box().buttons);
    EXPECT_EQ(app->hwnd, answer.Box().owner);
}

TEST_F(MainWindowTest, ArchiveWarningsOfferTheSettingsBeforeTheWindowShows) {
    // One start of the window: what is wrong with the archive, a part of the warning to expect,
    // the button to press, and how often the settings sheet must then have been asked for. OK asks
    // for it once, Cancel not at all.
    struct Case {
        bool archiveMissing;  // its parent folder is missing too, so it cannot be made
        bool withTree;
        const char* text;
        int press;
        int sheets;
    };
    const Case cases[] = {
        {true, true, "could not be found or created", IDOK, 1},
        {false, false, "could not be read", IDOK, 1},
        {true, true, "could not be found or created", IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Close();
        programDirectory = programFolder.Path() + (c.archiveMissing ? "\\missing\\" : "\\");
        // The warning comes up while Open is still running, so the answerer has to be in place
        // before it.
        ModalAnswerer answer(PressAll({c.press}));
        Open(c.withTree);
        ASSERT_EQ(1, answer.Count());
        EXPECT_EQ("Keepwrite", answer.Box().caption);
        std::string shown;
        for (const std::string& t : answer.Box().texts) shown += t;
        EXPECT_NE(std::string::npos, shown.find(c.text)) << shown;
        // Waiting messages are dispatched before the sheets are counted, so that a request still
        // in the queue is included.
        RunLoopMessages();
        EXPECT_EQ(c.sheets, catalog->calls["ShowSettingsSheet"]);
        if (c.archiveMissing) {
            EXPECT_EQ(nullptr, app->TreeWindow()) << "no tree without an archive folder";
        }
    }
    programDirectory = programFolder.Path() + "\\";
}

namespace {
// The ways out of the program that the next test takes in turn. They differ in who destroys the
// window and when the placement is saved.
enum class CloseRoute { CloseBox, ExitCommand, LogOff };
}

// Whichever way the window is closed, the next start finds it where it was,
// minimized if it was closed minimized.
TEST_F(MainWindowTest, ClosingByAnyRouteKeepsThePlacementForTheNextStart) {
    struct Case { const char* what; CloseRoute route; bool minimize; } cases[] = {
        {"close box", CloseRoute::CloseBox, false},
        {"close box while minimized", CloseRoute::CloseBox, true},
        {"Exit", CloseRoute::ExitCommand, false},
        {"log-off", CloseRoute::LogOff, false},
        {"log-off while minimized", CloseRoute::LogOff, true},
    };
    TempFolder folders;
    for (const Case& c : cases) {
        // A new folder for each case, so that no INI file from an earlier case can supply the
        // expected placement. Both calls of Open in the round use this same folder.
        programDirectory = MakeFreshFolder(folders.Path()) + "\\";
        Close();
        Open(true);
        // Edges to be found again after the restart: 60 + 560 = 620 on the right and 70 + 430 =
        // 500 at the bottom.
        SetWindowPos(app->hwnd, nullptr, 60, 70, 560, 430, SWP_NOZORDER);
        if (c.minimize) ShowWindow(app->hwnd, SW_MINIMIZE);
        PumpWaiting();
        switch (c.route) {
        case CloseRoute::CloseBox: {
            // The number of boxes is not checked, because a minimized window closes without asking
            // and a normal one asks once.
            ModalAnswerer answer(PressAll({IDOK}), 3000);
            SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
            EXPECT_FALSE(IsWindow(app->hwnd)) << c.what;
            break;
        }
        case CloseRoute::ExitCommand: {
            ModalAnswerer answer(PressAll({IDOK}));
            // The window survives this command; it is destroyed by the Close after the switch.
            SendMessageA(app->hwnd, WM_COMMAND, MAKEWPARAM(CMD_EXIT, 0), 0);
            break;
        }
        case CloseRoute::LogOff:
            // No answerer is needed here: the engine is not working, so the query is answered
            // without a box.
            EXPECT_TRUE(SendMessageA(app->hwnd, WM_QUERYENDSESSION, 0, 0)) << c.what;
            // The placement has to be on disk when this returns, because the INI path is cleared
            // next and the Close after the switch has nowhere to save to.
            SendMessageA(app->hwnd, WM_ENDSESSION, TRUE, 0);
            // The session ends: the process goes without another save.
            app->Settings().iniPath.Clear();
            break;
        }
        // Needed on every route, even where the window has gone: it lets go of the window object
        // and takes out the WM_QUIT that the route left behind.
        Close();

        Open(true);
        EXPECT_EQ(60, app->Settings().normalRect.left) << c.what;
        EXPECT_EQ(70, app->Settings().normalRect.top) << c.what;
        EXPECT_EQ(620, app->Settings().normalRect.right) << c.what;
        EXPECT_EQ(500, app->Settings().normalRect.bottom) << c.what;
        EXPECT_EQ(c.minimize, app->Settings().minimized) << c.what;
        // The window itself is asked too, since the setting could be read back correctly without
        // being applied.
        EXPECT_EQ(c.minimize, IsIconic(app->hwnd) != FALSE) << c.what;
        // Windows requires the length to be filled in before the call. The normal position is the
        // restored rectangle, so it can be compared even while the window is minimized.
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        GetWindowPlacement(app->hwnd, &placement);
        EXPECT_EQ(60, placement.rcNormalPosition.left) << c.what;
        EXPECT_EQ(500, placement.rcNormalPosition.bottom) << c.what;
    }
    // The temporary folder goes at the end of this body, before TearDown runs, so the window that
    // uses it has to be closed first.
    Close();
    programDirectory = programFolder.Path() + "\\";
}
