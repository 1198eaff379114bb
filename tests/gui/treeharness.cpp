/*
 * Runs a real tree window inside a shared owner window and keeps a record of what the tree tells
 * the outside world. The owner is made once for the suite, and SetUp ties it to the current test
 * through its user data. OpenTree must succeed before the helpers that select, search, drop files
 * or replace the shell. Messages then flow from the tree to OwnerProc, which appends to the test's
 * vectors, while the file chooser and shell hooks fill vectors of their own. TearDown takes the
 * tree down before it cuts the tie to the owner.
 */
#include "treeharness.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

#include "catalog/records.h"
#include "resources/resource.h"
#include "ui/uinames.h"
#include "screenshot.h"

namespace {
const char OWNER_CLASS[] = "KWTreeHarness";
}

LRESULT CALLBACK TreeWindowTest::OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The user data is null while the window is being created and between tests, so messages
    // arriving then go straight to DefWindowProcA.
    TreeWindowTest* self = reinterpret_cast<TreeWindowTest*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && (message == KWItemDeletingMessage() || message == KWItemArchiveChangingMessage())) {
        OwnerNotice notice;
        notice.archiveChanging = message == KWItemArchiveChangingMessage();
        notice.item = reinterpret_cast<KWItem>(lParam);
        // The record and the text are looked up while the notice is being handled, because a later
        // lookup could find the item already gone.
        notice.recordPresent = self->tree && self->tree->Catalog().GetRecord(notice.item) != nullptr;
        notice.text = self->Text(notice.item);
        EXPECT_EQ(wParam, 0u);
        self->notices.push_back(notice);
        return 0;
    }
    // Commands and help requests are only noted and still get the default handling, unlike the two
    // registered notices, which end here with 0.
    if (self && message == WM_COMMAND) self->commands.push_back(wParam);
    if (self && message == WM_HELP) ++self->helpRequests;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND TreeWindowTest::owner = nullptr;

void TreeWindowTest::SetUpTestSuite() {
    // As the program does: the tree registers an OLE drop target.
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour used as a class brush is given as its index plus one, so that index 0 is not
    // mistaken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = OWNER_CLASS;
    RegisterClassA(&windowClass);
    owner = CreateWindowExA(0, OWNER_CLASS, "Keepwrite tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520, 420,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void TreeWindowTest::TearDownTestSuite() {
    if (owner) DestroyWindow(owner);
    owner = nullptr;
    OleUninitialize();
}

void TreeWindowTest::SetUp() {
    ASSERT_NE(owner, nullptr);
    SetWindowLongPtrA(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    PlatCreateDirectory(Archives().c_str());
    archives.SetPath(Archives().c_str());
}

void TreeWindowTest::TearDown() {
    // Closing comes first, while the user data still points here, so notices raised by the tree's
    // destruction are still recorded. The tree was also given a pointer to the archives member,
    // which is destroyed before the tree member would be.
    CloseTree();
    Pump();
    SetWindowLongPtrA(owner, GWLP_USERDATA, 0);
    FsTest::TearDown();
}

bool TreeWindowTest::OpenTree() {
    CloseTree();
    tree.reset(new CKWTreeView(GetModuleHandleA(nullptr)));
    tree->SetArchiveDirectory(&archives);
    RECT client;
    GetClientRect(owner, &client);
    if (!tree->Create(owner, client, IDC_TREE)) return false;
    ShowWindow(tree->hwnd, SW_SHOW);
    // Each call uses up one entry of chosenFiles. With "a.txt" and "" queued, the first call
    // chooses a.txt, the second cancels, and further calls cancel because the queue is empty.
    tree->CommandHost().fileChooser = [this](const KWFileDialog& dialog, CKWString* chosen) {
        fileDialogs.push_back(dialog);
        std::string next = chosenFiles.empty() ? "" : chosenFiles.front();
        if (!chosenFiles.empty()) chosenFiles.pop_front();
        if (next.empty()) return false;
        *chosen = next.c_str();
        return true;
    };
    Pump();
    return true;
}

void TreeWindowTest::CloseTree() {
    // The window goes before the object that serves it. A tree whose Create failed may have no
    // window, hence the check on hwnd.
    if (tree && tree->hwnd) DestroyWindow(tree->hwnd);
    tree.reset();
}

std::string TreeWindowTest::MakeFile(const std::string& relative, const std::string& content) {
    std::string path = dir.Path();
    size_t start = 0;
    // Each slash ends one folder name. For "a/b/c.txt" this makes a, then a\b, and the rest,
    // c.txt, becomes the file. The result of making a folder is ignored, so folders left by an
    // earlier call do no harm.
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
        path += "\\" + relative.substr(start, slash - start);
        PlatCreateDirectory(path.c_str());
    }
    path += "\\" + relative.substr(start);
    WriteWholeFile(path, content);
    return path;
}

HGLOBAL TreeWindowTest::MakeFileList(const std::vector<std::string>& paths) {
    // The list is the header, each path with its terminator, and one more zero byte to end it.
    // "C:\a" and "C:\bc" need 5 + 6 + 1 = 12 bytes after the header. GHND zeroes the block, so the
    // last byte needs no write.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) size += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    if (!memory) return nullptr;
    DROPFILES* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        memcpy(names, path.c_str(), path.size() + 1);
        names += path.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

void TreeWindowTest::Drop(const std::vector<std::string>& paths) {
    HGLOBAL memory = MakeFileList(paths);
    ASSERT_NE(memory, nullptr);
    // Once posted, the block belongs to the receiving side, and it is not touched or freed here.
    ASSERT_TRUE(PostMessageA(tree->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0));
    Pump();
}

void TreeWindowTest::Pump() { PumpWaiting(); }

bool TreeWindowTest::PumpPastKeyRelease(WORD key, DWORD limitMs) {
    DWORD start = GetTickCount();
    bool released = false;
    // The unsigned subtraction stays right when the tick count wraps. The limit is checked between
    // passes over the queue, so a slow handler can overrun it.
    while (!released && GetTickCount() - start <= limitMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYUP && msg.wParam == key) released = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Waits at most 20 ms at a time, so the limit is still noticed when no input arrives.
        if (!released) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Pump();
    return released;
}

std::string TreeWindowTest::Text(KWItem item) {
    char text[400] = {};
    return tree && tree->Catalog().GetText(item, text, sizeof text) == 0 ? text : "?";
}

std::vector<std::string> TreeWindowTest::Texts(KWItem parent) {
    std::vector<std::string> texts;
    CKWTreeStore* store = tree->Catalog().Tree();
    // No parent means the top level, starting at the root and following its siblings. Children
    // further down are not visited.
    for (KWItem item = parent ? store->GetChild(parent) : store->GetRoot(); item; item = store->GetNextSibling(item))
        texts.push_back(Text(item));
    return texts;
}

KWItem TreeWindowTest::Find(const std::string& text, KWItem parent) {
    CKWTreeStore* store = tree->Catalog().Tree();
    for (KWItem item = parent ? store->GetChild(parent) : store->GetRoot(); item; item = store->GetNextSibling(item))
        if (Text(item) == text) return item;
    return KW_NO_ITEM;
}

KWItem TreeWindowTest::Version(KWItem document, int index) {
    KWItem version = tree->Catalog().FirstVersion(document);
    // Index 0 is the first version. With two versions, index 2 steps to the second and then to no
    // item, which ends the loop and is returned.
    for (int i = 0; i < index && version; ++i) version = tree->Catalog().NextVersion(version);
    return version;
}

void TreeWindowTest::Select(KWItem item) { ASSERT_TRUE(tree->Catalog().Tree()->Select(item)); }

void TreeWindowTest::RecordShell(int32_t result) {
    // The hook is set on the present tree, so this has to be called again after another OpenTree.
    tree->CommandHost().shellRunner = [this, result](const char* verb, const char* path) {
        shellCalls.push_back(std::string(verb) + " " + path);
        return result;
    };
}

bool TreeWindowTest::SaveScreenshot(const std::string& path) {
    // The tree draws itself into memory: no race with the screen's own painting.
    HWND window = tree && tree->hwnd ? tree->hwnd : owner;
    return WriteWindowPicture(window, path, PictureSource::Print) && FileExists(path);
}
