// A window with a real tree control filled with a catalog of categories,
// documents and versions, as Print Window finds it in the program.
#pragma once
#include <windows.h>

#include <vector>

#include "catalog/catalog.h"
#include "ui/treestore_win32.h"

struct PrintSceneCategory {
    const char* extension;
    int documents;
    int versions;            // per document
    bool expanded;           // the category
    bool documentsExpanded;
};

class PrintScene {
public:
    explicit PrintScene(const std::vector<PrintSceneCategory>& categories, int width = 420, int height = 320);
    ~PrintScene();
    PrintScene(const PrintScene&) = delete;
    PrintScene& operator=(const PrintScene&) = delete;

    HWND window = nullptr;  // the tree's parent, standing in for the main window
    HWND tree = nullptr;
    CKWTreeControlStore* store = nullptr;
    CKWFixedIcons icons;
    CKWNoFileTypes types;
    CKWCatalog* catalog = nullptr;

    int VisibleRows() const;
    RECT TreeRect() const;  // in the parent's coordinates
    // Lets the window paint and take what the tree posted.
    void Pump() const;
};

// A few pages of rows on an A4 page at one-inch margins.
std::vector<PrintSceneCategory> SeveralPagesOfCatalog();
