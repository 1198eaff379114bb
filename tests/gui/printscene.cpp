/*
 * Builds a live window with a tree control and fills it through the catalog, so that tests print
 * from a real control. The constructor makes the window, the tree, the store and the catalog in
 * that order, then adds categories, documents and versions and expands what was asked for; the
 * destructor takes it apart in an order that matters. Names and times come from fixed tables and
 * formulas, so the same description gives the same content on each run.
 */
#include "printscene.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "resources/resource.h"

namespace {
const char* const SCENE_CLASS = "KWPrintScene";
// 1 March 2024, 09:00 UTC, in file time.
const FileTime SCENE_FIRST_VERSION = (11644473600ull + 1709283600ull) * 10000000ull;
// File time counts in 100-nanosecond steps, 10,000,000 to the second.
const FileTime FILE_TIME_HOUR = 3600ull * 10000000ull;

// The class belongs to the process and a second registration of the name would fail, so later
// scenes skip it. After a failure the flag stays false and the next scene tries again.
void RegisterSceneClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush must be given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = SCENE_CLASS;
    registered = RegisterClassA(&wc) != 0;
}

const char* const DOCUMENT_NAMES[] = {"Annual Report", "Budget", "Letter to Ann", "Minutes",
                                      "Notes", "Plan", "Quarterly Figures", "Summary"};
}  // namespace

PrintScene::PrintScene(const std::vector<PrintSceneCategory>& categories, int width, int height) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterSceneClass();
    window = CreateWindowExA(0, SCENE_CLASS, "Keepwrite", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    RECT client;
    GetClientRect(window, &client);
    tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                           WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                           client.right, client.bottom, window, reinterpret_cast<HMENU>(IDC_TREE),
                           GetModuleHandleA(nullptr), nullptr);
    store = new CKWTreeControlStore;
    store->SetWindow(tree);
    catalog = new CKWCatalog(store, &icons, &types);

    for (const PrintSceneCategory& c : categories) {
        CategoryItem category;
        category.extension = c.extension;
        KWItem categoryItem;
        catalog->InsertCategory(c.extension, 0, category, &categoryItem);
        for (int d = 0; d < c.documents; ++d) {
            // The eight names repeat with a number from the ninth document on: d = 8 gives "Annual
            // Report 2" and d = 17 gives "Budget 3".
            std::string name = std::string(DOCUMENT_NAMES[d % 8]) + (d >= 8 ? " " + std::to_string(d / 8 + 1) : "") +
                               c.extension;
            std::string path = "C:\\Documents\\" + name;
            DocumentItem document;
            document.path = path.c_str();
            document.nameLength = static_cast<int16_t>(name.size());
            KWItem documentItem;
            catalog->InsertDocument(categoryItem, name.c_str(), 0, document, &documentItem);
            for (int v = 0; v < c.versions; ++v) {
                VersionItem version;
                // Documents start a day apart and their versions follow every five hours, so times
                // within one document never repeat. For d = 1 and v = 2 that is 34 hours on, 2
                // March at 19:00 UTC.
                version.time = SCENE_FIRST_VERSION + (d * 24 + v * 5) * FILE_TIME_HOUR;
                KWItem versionItem;
                catalog->AddVersion(documentItem, name.c_str(), version, &versionItem, true);
            }
            // Expanding comes after the children are in, because a tree control does not expand an
            // item without any.
            if (c.documentsExpanded) catalog->Tree()->Expand(documentItem);
        }
        if (c.expanded) catalog->Tree()->Expand(categoryItem);
    }
    TreeView_SelectSetFirstVisible(tree, TreeView_GetRoot(tree));
    Pump();
}

// The catalog goes before the store it was given, and the store lets go of its contents while the
// tree control still exists. Destroying the window takes the tree with it.
PrintScene::~PrintScene() {
    delete catalog;
    store->ReleaseEverything();
    delete store;
    if (window) DestroyWindow(window);
    Pump();
}

// Counts rows scrolled out of sight too, but none below a collapsed item. SeveralPagesOfCatalog()
// gives 49 for .doc, 1 for .txt, 36 for .xls, 4 for .bmp, 37 for .wri and 1 for .pdf, 128 in all.
int PrintScene::VisibleRows() const {
    int rows = 0;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextVisible(tree, item)) ++rows;
    return rows;
}

RECT PrintScene::TreeRect() const {
    RECT rect;
    GetWindowRect(tree, &rect);
    // The rectangle is mapped as its two corner points, hence the 2.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PrintScene::Pump() const {
    MSG msg;
    // PeekMessage does not wait, so this ends once the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The categories are deliberately out of alphabetical order, as the tests expect them sorted in
// the tree.
std::vector<PrintSceneCategory> SeveralPagesOfCatalog() {
    return {
        {".doc", 6, 7, true, true},
        {".txt", 4, 3, false, true},  // collapsed: its documents are not printed
        {".xls", 5, 6, true, true},
        {".bmp", 3, 2, true, false},  // documents collapsed: versions hidden
        {".wri", 4, 8, true, true},
        {".pdf", 0, 0, true, false},  // no documents: no marker
    };
}
