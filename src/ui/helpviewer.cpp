#include "helpviewer.h"

#include <htmlhelp.h>
#include <shellapi.h>

#include <vector>

#include "base/paths.h"
#include "base/strings.h"
#include "core/helpmap.h"
#include "core/helptext.h"

namespace {
const int HELP_FILE_NAME = 37;
// A pop-up page is a paragraph or two; anything larger is not one.
const DWORD MAX_POPUP_PAGE = 64 * 1024;

typedef HWND(WINAPI* HtmlHelpProc)(HWND, LPCSTR, UINT, DWORD_PTR);

struct ViewerState {
    CKWString directory;
    bool directorySet = false;
    bool htmlHelpTried = false;
    HMODULE htmlHelpModule = nullptr;
    HtmlHelpProc htmlHelp = nullptr;
    bool htmlHelpOpened = false;
};

ViewerState& State() {
    static ViewerState state;
    return state;
}

const CKWString& Directory() {
    ViewerState& s = State();
    if (!s.directorySet) {
        char path[MAX_PATH + 1] = {};
        DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) s.directory = PathDirectory(path);
        s.directorySet = true;
    }
    return s.directory;
}

bool IsFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// HTML Help from the system folder only, so that no copy lying beside the
// program or in the current folder is loaded in its place.
HtmlHelpProc HtmlHelp() {
    ViewerState& s = State();
    if (!s.htmlHelpTried) {
        s.htmlHelpTried = true;
        char system[MAX_PATH + 1] = {};
        UINT n = GetSystemDirectoryA(system, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            CKWString path(system);
            AppendPathComponent(&path, "hhctrl.ocx");
            s.htmlHelpModule = LoadLibraryA(path);
            if (s.htmlHelpModule)
                s.htmlHelp = reinterpret_cast<HtmlHelpProc>(
                    reinterpret_cast<void (*)()>(GetProcAddress(s.htmlHelpModule, "HtmlHelpA")));
        }
    }
    return s.htmlHelp;
}
}

void SetHelpViewerDirectory(const char* directory) {
    State().directory = directory;
    State().directorySet = true;
}

CKWString CompiledHelpPath() {
    CKWString path = Directory();
    AppendPathComponent(&path, KWLoadString(HELP_FILE_NAME));
    return path;
}

CKWString HelpPagePath(const char* page) {
    CKWString path = Directory();
    AppendPathComponent(&path, HELP_FOLDER);
    AppendPathComponent(&path, page);
    return path;
}

bool ShowInHtmlHelp(HWND owner, const char* page) {
    CKWString file = CompiledHelpPath();
    if (!IsFile(file)) return false;
    HtmlHelpProc htmlHelp = HtmlHelp();
    if (!htmlHelp) return false;
    HWND shown;
    if (page) {
        CKWString topic = file;
        topic += "::/";
        topic += page;
        shown = htmlHelp(owner, topic, HH_DISPLAY_TOPIC, 0);
    } else {
        shown = htmlHelp(owner, file, HH_DISPLAY_TOC, 0);
    }
    if (shown) State().htmlHelpOpened = true;
    return shown != nullptr;
}

bool ShowInBrowser(HWND owner, const char* page) {
    CKWString path = HelpPagePath(page ? page : HELP_CONTENTS_FILE);
    if (!IsFile(path)) return false;
    HINSTANCE result = ShellExecuteA(owner, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool ReadPopupText(const char* page, CKWString* text) {
    HANDLE file = CreateFileA(HelpPagePath(page), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= MAX_POPUP_PAGE;
    std::vector<char> html(ok ? size : 0);
    DWORD got = 0;
    if (ok && size) ok = ReadFile(file, html.data(), size, &got, nullptr) && got == size;
    CloseHandle(file);
    if (!ok) return false;
    CKWString found = HelpPopupText(html.data(), html.size());
    if (found.IsEmpty()) return false;
    *text = found;
    return true;
}

void CloseHtmlHelp() {
    ViewerState& s = State();
    // The module stays loaded: HTML Help may still be winding its windows down.
    if (s.htmlHelpOpened && s.htmlHelp) s.htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    s.htmlHelpOpened = false;
}
