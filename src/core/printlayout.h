// Print Window's arithmetic and page loop, apart from any printer: the page
// mapping (one logical unit is one screen pixel scaled to the printer), the
// height of the page body, pagination between tree rows, page ranges, and the
// drawing of rows with their fonts and expand markers. The Win32 side supplies
// the tree (the tree control) and the canvas (the printer device context).
#pragma once
#include <cstddef>
#include <cstdint>

#include "../catalog/treestore.h"

// The tree control is made this large while printing, so that every expanded
// row has a row rectangle; it is also the width of the clipping band.
const int32_t PRINT_TREE_EXTENT = 16000;
const int32_t PRINT_DEFAULT_SCREEN_DPI = 96;
const int32_t PRINT_DEFAULT_ROW_HEIGHT = 16;  // when the tree cannot give a row rectangle
const int32_t PRINT_DEFAULT_MARKER_INDENT = 16;
const size_t PRINT_TEXT_BUFFER = 80;          // an item's text: at most 79 characters

// In the page setup dialog's unit, thousandths of an inch.
struct KWPrintMargins {
    int32_t left, top, right, bottom;
};
const int32_t PRINT_MARGIN_UNITS_PER_INCH = 1000;

// An inch on every side.
const KWPrintMargins PRINT_DEFAULT_MARGINS = {PRINT_MARGIN_UNITS_PER_INCH, PRINT_MARGIN_UNITS_PER_INCH,
                                              PRINT_MARGIN_UNITS_PER_INCH, PRINT_MARGIN_UNITS_PER_INCH};

// What the printer device context tells, in printer pixels.
struct KWPrinterMetrics {
    int32_t dpiX, dpiY;            // pixels per inch
    int32_t offsetX, offsetY;      // physical offsets of the printable area
    int32_t printableHeight;
};

// Window extent (screenDpi, screenDpi), viewport extent (dpiX, dpiY), window
// origin (0, top of the page's first row), viewport origin (originX, originY).
struct KWPageMapping {
    bool isotropic;  // dpiX == dpiY
    int32_t screenDpi;
    int32_t dpiX, dpiY;
    int32_t originX, originY;  // the body origin, in printer pixels
};

// `screenDpi` as measured on the tree's display; 0 or less when it could not be read.
KWPageMapping MakePageMapping(const KWPrinterMetrics& printer, const KWPrintMargins& margins,
                              int32_t screenDpi);

// The body height in logical units (tree pixels). The top origin is taken off
// twice, as this program always has, so every page keeps the same rows it did.
int32_t BodyHeight(const KWPrinterMetrics& printer, const KWPrintMargins& margins,
                   const KWPageMapping& mapping);

// The pages the user chose in the print dialog; none chosen means all.
struct KWPageRange {
    bool chosen;
    uint32_t first, last;
};

const KWPageRange PRINT_ALL_PAGES = {false, 0, 0};

bool PageWanted(const KWPageRange& range, uint32_t page);
// Pagination goes on past `page` only while the range can still want a page.
bool PagesRemain(const KWPageRange& range, uint32_t page);

enum KWPrintFont {
    PRINT_FONT_CURRENT,  // leave the selected (regular) font
    PRINT_FONT_REGULAR,
    PRINT_FONT_BOLD,
    PRINT_FONT_ITALIC,
};

// Categories bold, documents regular, versions italic; anything else as it is.
KWPrintFont FontForKind(KWRecordKind kind);
// "- " for an expanded item with children, "+ " for a collapsed one, none without children.
const char* ExpandMarker(bool hasChild, bool expanded);

// The tree as the printer sees it: its visible rows in tree order, measured in
// tree pixels with the root item scrolled to the top.
class CKWPrintTree {
public:
    virtual ~CKWPrintTree() {}
    virtual KWItem Root() = 0;
    virtual KWItem NextVisible(KWItem item) = 0;
    // False when the tree cannot give the rectangle.
    virtual bool RowBottom(KWItem item, int32_t* bottom) = 0;
    virtual bool TextOrigin(KWItem item, int32_t* left, int32_t* top) = 0;

    struct Row {
        char text[PRINT_TEXT_BUFFER];
        bool hasChild;
        bool expanded;
        KWRecordKind kind;  // of the item's catalog record, RECORD_NONE without one
    };
    virtual void GetRow(KWItem item, Row* row) = 0;
};

// Where pages go. Positions are in tree pixels; the canvas maps them.
class CKWPrintCanvas {
public:
    virtual ~CKWPrintCanvas() {}
    // A page showing the tree rows from `top` to `bottom`, with the regular
    // font selected; false stops the printing.
    virtual bool StartPage(int32_t top, int32_t bottom) = 0;
    virtual bool EndPage() = 0;
    // Selects the font for one row (PRINT_FONT_CURRENT: none); EndRow puts
    // the replaced font back.
    virtual void BeginRow(KWPrintFont font) = 0;
    virtual void Text(int32_t x, int32_t y, const char* text, size_t length) = 0;
    virtual void EndRow() = 0;
};

struct KWPrintOutcome {
    uint32_t pagesCounted;  // pages cut, printed or not
    uint32_t pagesPrinted;
    bool stopped;           // a page could not be started or ended
};

// Cuts the visible rows into pages of at most `bodyHeight` (at least one row
// each) and prints the pages the range wants.
KWPrintOutcome PrintPages(CKWPrintTree& tree, CKWPrintCanvas& canvas, int32_t bodyHeight,
                          const KWPageRange& range, int32_t markerIndent);

// Draws the rows from `first` up to, not including, `stop` (KW_NO_ITEM: to the end).
void DrawRows(CKWPrintTree& tree, CKWPrintCanvas& canvas, KWItem first, KWItem stop,
              int32_t markerIndent);
