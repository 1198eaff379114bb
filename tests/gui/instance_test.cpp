// The real program, started as its own process.
#include <gtest/gtest.h>

#include "archive/extract.h"
#include "catalog/catalogfile.h"
#include "engine/headless.h"
#include "guidriver.h"
#include "support/fsfixture.h"

namespace {
const DWORD LIMIT_MS = 20000;

// Closes the program's main window and confirms the question it asks.
void ExitConfirmed(HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND box = WaitForWindow("#32770", "Keepwrite - Confirm Exit", LIMIT_MS);
    ASSERT_NE(nullptr, box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}
}

TEST(Instance, FirstStartShowsMainWindowAndSecondStartDefersToIt) {
    ProgramCopy copy;
    RunningProgram first(copy.Path());
    ASSERT_TRUE(first.Started());
    HWND main = WaitForWindow("CKWMainWindow", "Keepwrite", LIMIT_MS);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ("Keepwrite", WindowTitle(main));
    EXPECT_TRUE(IsWindowVisible(main));

    RunningProgram second(copy.Path());
    ASSERT_TRUE(second.Started());
    DWORD code = 1234;
    ASSERT_TRUE(second.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(main, FindWindowA("CKWMainWindow", "Keepwrite"));

    ExitConfirmed(main);
    ASSERT_TRUE(first.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
}

TEST(Instance, AChangeOfWindowMetricsRebuildsTheMainWindow) {
    ProgramCopy copy;
    RunningProgram program(copy.Path());
    ASSERT_TRUE(program.Started());
    HWND before = WaitForWindow("CKWMainWindow", "Keepwrite", LIMIT_MS);
    ASSERT_NE(nullptr, before);
    // As the system sends it when the non-client metrics change (it cannot be posted).
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(before, WM_SETTINGCHANGE, 0x2A, 0, SMTO_ABORTIFHUNG, LIMIT_MS, &answer);
    HWND after = WaitForOtherWindow("CKWMainWindow", "Keepwrite", before, LIMIT_MS);
    ASSERT_NE(nullptr, after);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(after) != FALSE; }, LIMIT_MS));
    EXPECT_TRUE(program.IsRunning());

    ExitConfirmed(after);
    DWORD code = 1234;
    ASSERT_TRUE(program.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
}

// The product's main job, end to end: a tracked document that is saved gets
// its versions stored while the program runs, with nobody asking.
TEST(Program, StoresVersionsOfATrackedDocumentByItself) {
    ProgramCopy copy;
    std::string archive = copy.Folder() + "\\Archive";
    std::string letter = copy.Folder() + "\\Letter.txt";
    ASSERT_EQ(0, PlatCreateDirectory(archive.c_str()));
    WriteWholeFile(letter, "Dear reader,\r\n");
    {
        DrivePolicyTable policy;
        policy.SetDefaultDrivePolicy();
        CKWHeadlessTracker tracker(archive.c_str(), policy);
        KWItem item;
        ASSERT_EQ(0, tracker.Catalog().AddDocument(letter.c_str(), &item));
        tracker.Catalog().SetLoaded(true);
        ASSERT_EQ(0, SaveCatalogFile(&tracker.Catalog()));
    }
    std::string stored = archive + "\\Letter.kwd";
    auto versions = [&stored] {
        int count = 0;
        for (int16_t i = 0;; ++i, ++count) {
            SegmentHeader header;
            uint32_t offset;
            if (FindVersionSegment(stored.c_str(), i, &header, &offset) != 0) return count;
        }
    };

    RunningProgram program(copy.Path());
    ASSERT_TRUE(program.Started());
    HWND main = WaitForWindow("CKWMainWindow", "Keepwrite", LIMIT_MS);
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(WaitFor([&] { return versions() == 1; }, LIMIT_MS)) << "the first version";

    WriteWholeFile(letter, "Dear reader,\r\nthank you.\r\n");
    SetLastWriteTime(letter, GetLastWriteTime(letter) + 600000000ULL);
    EXPECT_TRUE(WaitFor([&] { return versions() == 2; }, LIMIT_MS)) << "the saved change";

    ExitConfirmed(main);
    DWORD code = 1234;
    ASSERT_TRUE(program.WaitForExit(LIMIT_MS, &code));
    CKWString rebuilt = (copy.Folder() + "\\first.txt").c_str();
    ASSERT_EQ(0, ExtractArchiveVersion(stored.c_str(), 0, rebuilt));
    EXPECT_EQ("Dear reader,\r\n", ReadWholeFile(rebuilt.Get()));
}
