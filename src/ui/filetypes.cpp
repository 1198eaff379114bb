/*
 * Asks the shell which program opens a file and which display and type names a file has, allowing
 * for differences between platform versions. The free functions take the platform's traits as
 * flags, and CKWShellFileTypes passes in the ones it has stored. Its lookups hand the system the
 * path held by a CKWShellProbe, not the caller's own.
 */
#include "filetypes.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstring>

#include "platform/platform.h"
#include "shellprobe.h"

namespace {
// From this major version on the shell answers icon and type questions itself.
const int NEWER_SHELL_MAJOR = 4;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The prefix must be lower case, as only the text is folded. A text shorter than the prefix fails
// at its terminator, so nothing past it is read.
bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (Lower(*text) != *prefix) return false;
    return true;
}
}

bool NewerShell() {
    int family = 0, major = 0;
    PlatGetVersion(&family, &major);
    return major >= NEWER_SHELL_MAJOR;
}

bool IsWin32s() {
    int family = 0, major = 0;
    PlatGetVersion(&family, &major);
    return family == PLAT_FAMILY_WIN32S;
}

// Mends a path cut at its first blank: with "C:\My", a terminator and "Files\APP.EXE" in the
// buffer, the terminator at index 5 becomes a blank and the path is ended after ".EXE". A complete
// "C:\APP.EXE" gets a blank at index 10, which the cut at 6 + 4 turns back into a terminator.
void RepairExecutableAnswer(char* answer, size_t size) {
    if (size == 0) return;
    answer[size - 1] = '\0';
    size_t first = strlen(answer);
    // Only a terminator before the last byte may become a blank.
    if (first + 1 < size) answer[first] = ' ';
    size_t length = strlen(answer);
    for (size_t at = 0; at + 1 < length; ++at) {
        if (StartsWithNoCase(answer + at, ".exe") || StartsWithNoCase(answer + at, ".com")) {
            answer[at + 4] = '\0';
            return;
        }
    }
}

int32_t FindAssociatedProgram(const char* file, const char* directory, CKWString* applicationPath, bool win32s) {
    // One byte more than the platform is told about, so the answer always ends.
    char answer[KW_EXECUTABLE_ANSWER_SIZE + 1] = {};
    HINSTANCE found = FindExecutableA(file, directory, answer);
    int32_t result = static_cast<int32_t>(reinterpret_cast<INT_PTR>(found));
    // Under Win32s the answer is taken as it stands. A failed lookup leaves applicationPath
    // untouched on either route.
    if (!win32s && answer[0]) {
        if (!ShellSucceeded(result)) return result;
        RepairExecutableAnswer(answer, sizeof answer);
    }
    if (ShellSucceeded(result)) *applicationPath = answer;
    return result;
}

int32_t FindAssociatedProgram(const char* file, const char* directory, CKWString* applicationPath) {
    return FindAssociatedProgram(file, directory, applicationPath, IsWin32s());
}

void ShellNames(const char* path, bool newerShell, CKWString* displayName, CKWString* typeName) {
    CKWShellProbe probe(path);
    displayName->Clear();
    typeName->Clear();
    if (newerShell) {
        SHFILEINFOA info = {};
        if (SHGetFileInfoA(probe.GetPath(), 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
            *displayName = info.szDisplayName;
            *typeName = info.szTypeName;
        }
    }
    // Covers the older shell as well as a failed or empty shell answer. GetFileTitleA returns 0 on
    // success; the type name has no such fallback and stays empty.
    if (displayName->IsEmpty()) {
        char title[MAX_PATH] = {};
        if (GetFileTitleA(probe.GetPath(), title, sizeof title) == 0) *displayName = title;
    }
}

void CKWShellFileTypes::ShellNames(const char* path, CKWString* displayName, CKWString* typeName) {
    ::ShellNames(path, newerShell_, displayName, typeName);
}

int32_t CKWShellFileTypes::FindAssociatedProgram(const char* path, const char* directory,
                                                 CKWString* applicationPath) {
    CKWShellProbe probe(path);
    return ::FindAssociatedProgram(probe.GetPath(), directory, applicationPath, win32s_);
}
