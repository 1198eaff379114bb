// The real program, started as its own process.
#include <gtest/gtest.h>

#include "archive/extract.h"
#include "catalog/ownerlock.h"
#include "core/helpmap.h"
#include "delta/segments.h"
#include "guidriver.h"
#include "modal.h"
#include "support/fsfixture.h"
#include "ui/uinames.h"

namespace {
const DWORD LIMIT_MS = 20000;
// The main window as the program registers and titles it; written out, not
// taken from the program, so a rename shows here.
const char MAIN_CLASS[] = "CKWMainWindow";
const char MAIN_TITLE[] = "Keepwrite";
// The static control that holds a message box's text has no number.
const int MESSAGE_BOX_TEXT = HELP_NO_IDENTIFIER;

// Closes the program's main window and confirms the question it asks.
void ExitConfirmed(HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND box = WaitForWindow(KW_DIALOG_CLASS, "Keepwrite - Confirm Exit", LIMIT_MS);
    ASSERT_NE(nullptr, box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}


TEST(Instance, FirstStartShowsMainWindowAndSecondStartDefersToIt) {
    ProgramCopy copy;
    RunningProgram first(copy.Path());
    ASSERT_TRUE(first.Started());
    HWND main = WaitForWindow(MAIN_CLASS, MAIN_TITLE, LIMIT_MS);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(MAIN_TITLE, WindowText(main));
    EXPECT_TRUE(IsWindowVisible(main));

    RunningProgram second(copy.Path());
    ASSERT_TRUE(second.Started());
    DWORD code = 1234;
    ASSERT_TRUE(second.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(main, FindWindowA(MAIN_CLASS, MAIN_TITLE));

    ExitConfirmed(main);
    ASSERT_TRUE(first.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
}

TEST(Instance, AChangeOfWindowMetricsRebuildsTheMainWindow) {
    ProgramCopy copy;
    RunningProgram program(copy.Path());
    ASSERT_TRUE(program.Started());
    HWND before = WaitForWindow(MAIN_CLASS, MAIN_TITLE, LIMIT_MS);
    ASSERT_NE(nullptr, before);
    // As the system sends it when the non-client metrics change (it cannot be posted).
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(before, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG, LIMIT_MS, &answer);
    HWND after = WaitForOtherWindow(MAIN_CLASS, MAIN_TITLE, before, LIMIT_MS);
    ASSERT_NE(nullptr, after);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(after) != FALSE; }, LIMIT_MS));
    EXPECT_TRUE(program.IsRunning());

    ExitConfirmed(after);
    DWORD code = 1234;
    ASSERT_TRUE(program.WaitForExit(LIMIT_MS, &code));
    EXPECT_EQ(0u, code);
}

// kwarc.exe from the same build: its exit code, its output in `out`.
DWORD RunKwarc(const std::string& arguments, std::string* out) {
    std::string exe = TestProgramFolder() + "..\\..\\src\\tools\\kwarc.exe";
    std::string command = "\"" + exe + "\" " + arguments;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return 999;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &si, &pi);
    CloseHandle(writeEnd);
    DWORD code = 998;
    if (started) {
        char buf[4096];
        DWORD n;
        while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n) out->append(buf, n);
        WaitForSingleObject(pi.hProcess, LIMIT_MS);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(readEnd);
    return code;
}

// The text of the program's message box titled `caption`, answered with `button`.
std::string AnswerBox(const char* caption, int button) {
    HWND box = WaitForWindow(KW_DIALOG_CLASS, caption, LIMIT_MS);
    if (!box) return std::string();
    char text[1024] = {};
    GetDlgItemTextA(box, MESSAGE_BOX_TEXT, text, sizeof text);
    PostMessageA(box, WM_COMMAND, button, 0);
    return text;
}
}  // namespace

// The product's main job, end to end: a document tracked with kwarc.exe gets
// its versions stored while the program runs, with nobody asking.
TEST(Program, StoresVersionsOfATrackedDocumentByItself) {
    ProgramCopy copy;
    std::string archive = copy.Folder() + "\\Archive";
    std::string letter = copy.Folder() + "\\Letter.txt";
    WriteWholeFile(letter, "Dear reader,\r\n");
    std::string out;
    ASSERT_EQ(0u, RunKwarc("track \"" + archive + "\" \"" + letter + "\"", &out)) << out;

    RunningProgram program(copy.Path());
    ASSERT_TRUE(program.Started());
    HWND main = WaitForWindow(MAIN_CLASS, MAIN_TITLE, LIMIT_MS);
    ASSERT_NE(nullptr, main);
    std::string stored = archive + "\\Letter.kwd";
    auto versions = [&stored] {
        int count = 0;
        for (int16_t i = 0;; ++i, ++count) {
            SegmentHeader header;
            uint32_t offset;
            if (FindVersionSegment(stored.c_str(), i, &header, &offset) != 0) return count;
        }
    };
    EXPECT_TRUE(WaitFor([&] { return versions() == 1; }, LIMIT_MS)) << "the first version";

    WriteWholeFile(letter, "Dear reader,\r\nthank you.\r\n");
    SetLastWriteTime(letter, GetLastWriteTime(letter) + FILE_TIME_MINUTE);
    EXPECT_TRUE(WaitFor([&] { return versions() == 2; }, LIMIT_MS)) << "the saved change";

    ExitConfirmed(main);
    DWORD code = 1234;
    ASSERT_TRUE(program.WaitForExit(LIMIT_MS, &code));
    out.clear();
    ASSERT_EQ(0u, RunKwarc("list \"" + stored + "\"", &out)) << out;
    EXPECT_NE(std::string::npos, out.find("1 Letter.txt")) << out;
    out.clear();
    ASSERT_EQ(0u, RunKwarc("extract \"" + stored + "\" 0 \"" + copy.Folder() + "\\first.txt\"", &out)) << out;
    EXPECT_EQ("Dear reader,\r\n", ReadWholeFile(copy.Folder() + "\\first.txt"));
}

// An archive location that cannot be used, and a catalog that cannot be read:
// the program says so before its window shows, runs on without a catalog, and
// leaves the damaged catalog exactly as it was.
TEST(Program, WarnsOfAnUnusableArchiveLocationAndLeavesADamagedCatalogAlone) {
    struct Case {
        const char* what;
        bool archiveIsAFile;
        const char* text;
        bool ownedByKwarc;
    };
    const Case cases[] = {
        {"a file where the archive folder should be", true, "could not be found or created", false},
        {"a damaged catalog", false, "could not be read", false},
        {"an archive folder that kwarc owns", false, "is in use by kwarc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramCopy copy;
        std::string archive = copy.Folder() + "\\Archive";
        std::string catalog = archive + "\\Keepwrt.kwl";
        std::string damaged = "KWL? not a catalog at all";
        if (c.archiveIsAFile) {
            WriteWholeFile(archive, "in the way");
        } else {
            ASSERT_EQ(0, PlatCreateDirectory(archive.c_str()));
            WriteWholeFile(catalog, damaged);
        }
        // As a running kwarc scan holds it; the program must leave the catalog alone.
        CKWOwnerLock kwarc;
        if (c.ownedByKwarc) {
            ASSERT_EQ(0, kwarc.Take(archive.c_str(), OWNER_KWARC));
        }
        RunningProgram program(copy.Path());
        ASSERT_TRUE(program.Started());
        std::string shown = AnswerBox("Keepwrite", IDCANCEL);
        EXPECT_NE(std::string::npos, shown.find(c.text)) << shown;
        if (c.ownedByKwarc) {
            EXPECT_NE(std::string::npos, shown.find(archive)) << "names the folder: " << shown;
        }
        HWND main = WaitForWindow(MAIN_CLASS, MAIN_TITLE, LIMIT_MS);
        ASSERT_NE(nullptr, main);
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, LIMIT_MS));
        ExitConfirmed(main);
        DWORD code = 1234;
        ASSERT_TRUE(program.WaitForExit(LIMIT_MS, &code));
        EXPECT_EQ(0u, code);
        if (!c.archiveIsAFile) {
            EXPECT_EQ(damaged, ReadWholeFile(catalog)) << "the catalog is untouched";
        }
    }
}
