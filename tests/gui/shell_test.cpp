// The shell side of icons and file types: placeholders, icon fallbacks and the
// repair of the platform's answer for the associated application.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "resources/resource.h"
#include "ui/filetypes.h"
#include "ui/iconlist.h"
#include "ui/shellprobe.h"

namespace {
// Checks the placeholder probe, the repair of the associated program's path, the icon list and the
// type names against the real shell and temporary folder. The helpers predict which KW folder the
// probe will take, and the tests compare that with the disk while the probe lives and after its
// destructor has run. The icon and type tests run the code for the newer and the older shell by a
// constructor flag, so both paths are covered on one machine. Where the answer depends on the
// machine's own associations, just its limits are checked.
std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return temp;
}

// True for folders as well as files, which the checks on probe folders rely on.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The probe's folder of number `n` in the temporary folder, "KW<n>", written
// out so that the name the probe uses stays checked.
std::string ProbeFolder(int n) { return TempFolder() + "KW" + std::to_string(n); }

// The first free probe folder number, counted from 0, as the probe looks for one.
int FirstFreeProbeNumber() {
    // Must be asked before the probe is made, since the probe then occupies the number. Answers -1
    // when every number is taken.
    for (int i = 0; i < KW_PROBE_DIRECTORY_TRIES; ++i)
        if (!Exists(ProbeFolder(i))) return i;
    return -1;
}

// Lays out the answer as the platform may leave it, with a terminator where a space was:
// "C:\Program", a zero, then "Files\Edit\EDIT.EXE extra". The rest of the buffer is zero, and the
// result is read up to the first terminator.
std::string Repaired(const char* first, const char* second) {
    char buffer[KW_EXECUTABLE_ANSWER_SIZE] = {};
    strcpy(buffer, first);
    if (second) strcpy(buffer + strlen(first) + 1, second);
    RepairExecutableAnswer(buffer, sizeof buffer);
    return buffer;
}
}

TEST(ShellProbe, AnExistingFileIsUsedAsItIs) {
    std::string file = TempFolder() + "kwprobe-existing.txt";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    int free = FirstFreeProbeNumber();
    {
        CKWShellProbe probe(file.c_str());
        EXPECT_EQ(file, probe.GetPath());
        EXPECT_FALSE(probe.fileCreated);
        EXPECT_FALSE(probe.directoryCreated);
        // The number that was free before must still be free, so no folder was made beside the
        // existing file.
        EXPECT_FALSE(Exists(ProbeFolder(free)));
    }
    DeleteFileA(file.c_str());
}

TEST(ShellProbe, AMissingDocumentGetsAPlaceholderThatGoesAway) {
    int free = FirstFreeProbeNumber();
    ASSERT_GE(free, 0);
    std::string expected = ProbeFolder(free) + "\\Plan.doc";
    {
        CKWShellProbe probe("C:\\gone\\Plan.doc");
        EXPECT_TRUE(probe.fileCreated);
        EXPECT_TRUE(probe.directoryCreated);
        EXPECT_EQ(expected, probe.GetPath());
        EXPECT_TRUE(Exists(expected));
    }
    // The probe went out of scope at the brace above, and its destructor has to remove the file
    // before the folder can go.
    EXPECT_FALSE(Exists(expected));
    EXPECT_FALSE(Exists(ProbeFolder(free)));
}

TEST(ShellProbe, ATakenNameIsSkipped) {
    int free = FirstFreeProbeNumber();
    ASSERT_GE(free, 0);
    std::string taken = ProbeFolder(free);
    ASSERT_TRUE(CreateDirectoryA(taken.c_str(), nullptr));
    // Asked again after the folder exists: if 0 was free and is now taken, this gives the next
    // free number, perhaps 1, and the probe must arrive at the same one.
    int next = FirstFreeProbeNumber();
    {
        CKWShellProbe probe("C:\\gone\\Plan.doc");
        EXPECT_EQ(ProbeFolder(next) + "\\Plan.doc", probe.GetPath());
    }
    EXPECT_TRUE(Exists(taken)) << "someone else's folder stays";
    RemoveDirectoryA(taken.c_str());
}

TEST(ExecutableAnswer, IsRejoinedAndCutAfterTheProgramExtension) {
    struct Case { const char* first; const char* second; const char* expected; };
    // The repair turns the terminator after the first part into a space and then cuts behind the
    // program extension, in upper or lower case. "run.exe.com" is cut after ".exe", not at the
    // later ".com". Without an extension nothing is cut, so the new space stays at the end.
    const Case cases[] = {
        {"C:\\Program", "Files\\Edit\\EDIT.EXE extra", "C:\\Program Files\\Edit\\EDIT.EXE"},
        {"C:\\WINDOWS\\NOTEPAD.EXE", nullptr, "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"C:\\DOS\\EDIT.com /h", nullptr, "C:\\DOS\\EDIT.com"},
        {"C:\\Tools\\run.exe.com", nullptr, "C:\\Tools\\run.exe"},
        {"C:\\Tools\\viewer", nullptr, "C:\\Tools\\viewer "},  // nothing to cut after
        {"a.ex", nullptr, "a.ex "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Repaired(c.first, c.second)) << c.first;
}

TEST(ExecutableAnswer, AFullBufferStaysTerminated) {
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    RepairExecutableAnswer(buffer, sizeof buffer);
    // The 16 bytes hold no terminator at first; a length of 15 shows that the last one became it.
    EXPECT_EQ(15u, strlen(buffer));
}

TEST(IconList, StartsWithTheStandardIconAsEveryFallback) {
    CKWIconList icons(GetModuleHandleA(nullptr), true);
    ASSERT_NE(nullptr, icons.GetImageList());
    EXPECT_EQ(0, icons.DefaultIndex());
    EXPECT_EQ(0, icons.NoIconIndex());
    EXPECT_EQ(0, icons.AssociatedIndex());
    EXPECT_EQ(0, icons.UnassociatedIndex());
    // One image serves all four indexes, so they are valid before any icon has been added for
    // them.
    EXPECT_EQ(1, ImageList_GetImageCount(icons.GetImageList()));
}

TEST(IconList, EmptyProgramPathGivesTheDefaultOnTheNewerShellAndNoIconOnTheOlder) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    for (bool newer : {true, false}) {
        CKWIconList icons(module, newer);
        int32_t noIcon = icons.AddIcon(LoadIconA(module, MAKEINTRESOURCEA(IDI_PROGRAM_NO_ICON)));
        // Must differ from the default index 0, or the comparison below could not tell the two
        // fallbacks apart.
        ASSERT_GT(noIcon, 0);
        icons.SetNoIconIndex(noIcon);
        EXPECT_EQ(newer ? icons.DefaultIndex() : noIcon, icons.IconForProgram("")) << newer;
    }
}

TEST(IconList, OlderShellChoosesByAssociationAndNewerAsksTheShell) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    CKWIconList older(module, false);
    int32_t associated = older.AddIcon(LoadIconA(module, MAKEINTRESOURCEA(IDI_DOC_ASSOCIATED)));
    int32_t unassociated = older.AddIcon(LoadIconA(module, MAKEINTRESOURCEA(IDI_DOC_UNASSOCIATED)));
    older.SetAssociatedIndex(associated);
    older.SetUnassociatedIndex(unassociated);
    // The test relies on this extension being registered nowhere on the machine.
    EXPECT_EQ(unassociated, older.IconForFile("C:\\gone\\notes.kwnoassoc"));
    // A program file that is no icon source gets the no-icon fallback.
    int32_t noIcon = older.AddIcon(LoadIconA(module, MAKEINTRESOURCEA(IDI_PROGRAM_NO_ICON)));
    older.SetNoIconIndex(noIcon);
    EXPECT_EQ(noIcon, older.IconForProgram("C:\\gone\\missing.exe"));

    CKWIconList newer(module, true);
    int32_t index = newer.IconForFile("C:\\gone\\Plan.txt");
    // Which icon the shell gives depends on the machine, so only a valid position in the image
    // list is required.
    EXPECT_GE(index, 0);
    EXPECT_LT(index, ImageList_GetImageCount(newer.GetImageList()));
}

TEST(FileTypes, ShellNamesOfAMissingFileStillGiveADisplayName) {
    CKWString display, type;
    ShellNames("C:\\gone\\report.txt", true, &display, &type);
    EXPECT_FALSE(display.IsEmpty());
    // Searches for the name without ".txt", because the shell may be set to hide known extensions.
    EXPECT_NE(std::string::npos, std::string(display.Get()).find("report"));
}

TEST(FileTypes, UnknownTypesHaveNoAssociatedProgram) {
    CKWString application = "unchanged";
    int32_t result = FindAssociatedProgram("C:\\gone\\notes.kwnoassoc", "", &application);
    // Results up to this limit are error codes, and on an error the caller's string must stay as
    // it was.
    EXPECT_LE(result, KW_SHELL_LAST_ERROR);
    EXPECT_STREQ("unchanged", application);
}

TEST(FileTypes, TypeDescriptionOfAMissingFileWithoutAnyAssociation) {
    struct Case { const char* path; const char* type; };
    // The fallback puts the extension in capitals before "File", so ".kwxyz" gives "KWXYZ File";
    // without an extension "File" stands alone.
    const Case cases[] = {{"C:\\gone\\notes.kwxyz", "KWXYZ File"}, {"C:\\gone\\README", "File"}};
    // The older shell names no types, so the fallbacks decide.
    CKWShellFileTypes older(false, false);
    for (const Case& c : cases) {
        CKWString display, type;
        GetTypeDescription(&older, c.path, &display, &type);
        EXPECT_STREQ(c.type, type) << c.path;
        EXPECT_FALSE(display.IsEmpty()) << c.path;
    }
    CKWShellFileTypes newer(true, false);
    CKWString display, type;
    GetTypeDescription(&newer, "C:\\gone\\notes.kwxyz", &display, &type);
    EXPECT_NE(std::string::npos, std::string(display.Get()).find("notes"));
    EXPECT_FALSE(type.IsEmpty());
}
