#include "helpviewer.h"

#include <htmlhelp.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "base/paths.h"
#include "base/strings.h"
#include "catalog/shellinfo.h"
#include "core/helpmap.h"
#include "core/helptext.h"
#include "resources/kwstrings.h"

namespace {
// A pop-up page is a paragraph or two; anything larger is not one.
const DWORD MAX_POPUP_PAGE = 64 * 1024;

// The HTML engine's document object, which HTML Help's pages are drawn with.
const CLSID CLSID_KW_HTML_DOCUMENT = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

typedef HWND(WINAPI* HtmlHelpProc)(HWND, LPCSTR, UINT, DWORD_PTR);

struct ViewerState {
    CKWString directory;
    bool directorySet = false;
    bool htmlHelpTried = false;
    HMODULE htmlHelpModule = nullptr;
    HtmlHelpProc htmlHelp = nullptr;
    bool htmlHelpOpened = false;
    int showsPages = -1;  // -1 not yet probed
    KWPageOpener pageOpener;
};
// Process-wide: HTML Help is loaded once and its windows are the process's,
// closed once at the end; help is asked for from every window and dialog,
// and tests set the directory, the probe's answer and the opener for all.
ViewerState g_viewer;

const CKWString& Directory() {
    ViewerState& s = g_viewer;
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

CKWString SystemFile(const char* name) {
    char system[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryA(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return CKWString();
    CKWString path(system);
    AppendPathComponent(&path, name);
    return path;
}

// HTML Help from the system folder only, so that no copy lying beside the
// program or in the current folder is loaded in its place.
HtmlHelpProc HtmlHelp() {
    ViewerState& s = g_viewer;
    if (!s.htmlHelpTried) {
        s.htmlHelpTried = true;
        CKWString path = SystemFile("hhctrl.ocx");
        if (!path.IsEmpty()) {
            s.htmlHelpModule = LoadLibraryA(path);
            if (s.htmlHelpModule)
                s.htmlHelp = reinterpret_cast<HtmlHelpProc>(
                    reinterpret_cast<void (*)()>(GetProcAddress(s.htmlHelpModule, "HtmlHelpA")));
        }
    }
    return s.htmlHelp;
}

// The engine is there when its library loads from the system folder and
// makes a document; a library that is switched off does not load.
bool ProbeHtmlEngine() {
    CKWString library = SystemFile("mshtml.dll");
    HMODULE engine = library.IsEmpty() ? nullptr : LoadLibraryA(library);
    if (!engine) return false;
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IUnknown* document = nullptr;
    HRESULT made = CoCreateInstance(CLSID_KW_HTML_DOCUMENT, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&document));
    if (SUCCEEDED(made) && document) document->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibrary(engine);
    return SUCCEEDED(made) && document;
}

bool OpenWithShell(HWND owner, const char* path) {
    SHELLEXECUTEINFOA run = {};
    run.cbSize = sizeof run;
    // A failure is told by the help's own message, not by the shell's as well.
    run.fMask = SEE_MASK_FLAG_NO_UI;
    run.hwnd = owner;
    run.lpVerb = "open";
    run.lpFile = path;
    run.nShow = SW_SHOWNORMAL;
    return ShellExecuteExA(&run) && reinterpret_cast<INT_PTR>(run.hInstApp) > KW_SHELL_LAST_ERROR;
}
}

bool HtmlHelpShowsPages() {
    ViewerState& s = g_viewer;
    if (s.showsPages < 0) s.showsPages = ProbeHtmlEngine() ? 1 : 0;
    return s.showsPages == 1;
}

void SetHtmlHelpShowsPages(int answer) {
    g_viewer.showsPages = answer < 0 ? -1 : (answer ? 1 : 0);
}

void SetHelpPageOpener(KWPageOpener opener) {
    g_viewer.pageOpener = std::move(opener);
}

void SetHelpViewerDirectory(const char* directory) {
    g_viewer.directory = directory;
    g_viewer.directorySet = true;
}

CKWString CompiledHelpPath() {
    CKWString path = Directory();
    AppendPathComponent(&path, KWLoadString(IDS_HELP_FILE));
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
    if (!IsFile(file) || !HtmlHelpShowsPages()) return false;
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
    if (!shown) return false;
    g_viewer.htmlHelpOpened = true;
    // Opened from a window that takes the focus back, it would land behind it.
    SetForegroundWindow(shown);
    return true;
}

bool ShowInBrowser(HWND owner, const char* page) {
    CKWString path = HelpPagePath(page ? page : HELP_CONTENTS_FILE);
    if (!IsFile(path)) return false;
    const KWPageOpener& opener = g_viewer.pageOpener;
    return opener ? opener(owner, path) : OpenWithShell(owner, path);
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
    ViewerState& s = g_viewer;
    // The module stays loaded: HTML Help may still be winding its windows down.
    if (s.htmlHelpOpened && s.htmlHelp) s.htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    s.htmlHelpOpened = false;
}
