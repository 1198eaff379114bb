/*
 * Cuts the visible rows of a tree into pages and draws them on a canvas, reaching both only
 * through abstract interfaces. The page mapping has to be made first, because BodyHeight works
 * from it, and PrintPages then takes that height. For each page PrintPages settles the first row
 * and the row to stop at, and DrawRows draws what lies between. Rows are measured in tree pixels;
 * printer pixels occur only in the mapping and the body height.
 */
#include "printlayout.h"

#include <cstring>

#include "../catalog/records.h"

namespace {
// Thousandths of an inch to printer pixels, truncating as the printer metrics do.
int32_t MarginPixels(int32_t margin, int32_t dpi) {
    // Multiplied in 64 bits before dividing, so the product cannot overflow: a margin of 1250 at
    // 300 dpi gives 375 pixels.
    return static_cast<int32_t>(static_cast<int64_t>(margin) * dpi / PRINT_MARGIN_UNITS_PER_INCH);
}
}  // namespace

KWPageMapping MakePageMapping(const KWPrinterMetrics& printer, const KWPrintMargins& margins,
                              int32_t screenDpi) {
    KWPageMapping mapping;
    mapping.isotropic = printer.dpiX == printer.dpiY;
    mapping.screenDpi = screenDpi > 0 ? screenDpi : PRINT_DEFAULT_SCREEN_DPI;
    mapping.dpiX = printer.dpiX;
    mapping.dpiY = printer.dpiY;
    // The margin counts from the paper's edge, the origin from the printable area. A margin of
    // 1000 at 600 dpi with an offset of 100 gives 500.
    mapping.originX = MarginPixels(margins.left, printer.dpiX) - printer.offsetX;
    mapping.originY = MarginPixels(margins.top, printer.dpiY) - printer.offsetY;
    return mapping;
}

int32_t BodyHeight(const KWPrinterMetrics& printer, const KWPrintMargins& margins,
                   const KWPageMapping& mapping) {
    // Guards the division below. With a height of 0 PrintPages still goes on, one row to a page.
    if (mapping.dpiY <= 0) return 0;
    int32_t bottomPx = MarginPixels(margins.bottom, printer.dpiY);
    int64_t y = static_cast<int64_t>(printer.printableHeight) - bottomPx + printer.offsetY -
                mapping.originY;
    return static_cast<int32_t>((y - mapping.originY) * mapping.screenDpi / mapping.dpiY);
}

bool PageWanted(const KWPageRange& range, uint32_t page) {
    return !range.chosen || (range.first <= page && page <= range.last);
}

bool PagesRemain(const KWPageRange& range, uint32_t page) {
    // Pages before `first` count as remaining too: they must be cut to learn where the wanted ones
    // begin.
    return !range.chosen || page <= range.last;
}

KWPrintFont FontForKind(KWRecordKind kind) {
    switch (kind) {
    case RECORD_CATEGORY: return PRINT_FONT_BOLD;
    case RECORD_DOCUMENT: return PRINT_FONT_REGULAR;
    case RECORD_VERSION: return PRINT_FONT_ITALIC;
    default: return PRINT_FONT_CURRENT;
    }
}

const char* ExpandMarker(bool hasChild, bool expanded) {
    if (!hasChild) return nullptr;
    return expanded ? "- " : "+ ";
}

void DrawRows(CKWPrintTree& tree, CKWPrintCanvas& canvas, KWItem first, KWItem stop,
              int32_t markerIndent) {
    // The root's text starts at x = 0; everything else keeps its indentation.
    int32_t dx = 0;
    KWItem root = tree.Root();
    int32_t rootLeft, rootTop;
    if (root != KW_NO_ITEM && tree.TextOrigin(root, &rootLeft, &rootTop)) dx = -rootLeft;

    for (KWItem item = first; item != KW_NO_ITEM && item != stop; item = tree.NextVisible(item)) {
        int32_t left, top;
        if (!tree.TextOrigin(item, &left, &top)) continue;
        int32_t x = dx + left;
        if (x < 0) x = 0;
        CKWPrintTree::Row row;
        std::memset(&row, 0, sizeof row);
        tree.GetRow(item, &row);
        // Ends the text even if GetRow filled the whole buffer, as strlen below relies on it.
        row.text[PRINT_TEXT_BUFFER - 1] = '\0';
        canvas.BeginRow(FontForKind(row.kind));
        if (const char* marker = ExpandMarker(row.hasChild, row.expanded)) {
            canvas.Text(x, top, marker, 2);
        }
        // Rows without a marker are moved as well, so that texts of one level line up.
        x += markerIndent;
        canvas.Text(x, top, row.text, std::strlen(row.text));
        canvas.EndRow();
    }
}

KWPrintOutcome PrintPages(CKWPrintTree& tree, CKWPrintCanvas& canvas, int32_t bodyHeight,
                          const KWPageRange& range, int32_t markerIndent) {
    KWPrintOutcome outcome = {0, 0, false};
    KWItem item = tree.Root();
    uint32_t page = 1;
    int32_t top = 0;
    while (item != KW_NO_ITEM && PagesRemain(range, page)) {
        int32_t bottom;
        if (!tree.RowBottom(item, &bottom)) bottom = top + PRINT_DEFAULT_ROW_HEIGHT;
        KWItem next = tree.NextVisible(item);
        while (next != KW_NO_ITEM) {
            int32_t b;
            if (!tree.RowBottom(next, &b)) b = bottom + PRINT_DEFAULT_ROW_HEIGHT;
            // The page's first row is never tested, so a row taller than the body still gets a
            // page and the loop moves on. With top 0, height 100 and rows of 16, six rows end at
            // 96; the seventh would end at 112 and opens the next page.
            if (static_cast<int64_t>(top) + bodyHeight < b) break;
            bottom = b;
            next = tree.NextVisible(next);
        }
        ++outcome.pagesCounted;
        if (PageWanted(range, page)) {
            if (!canvas.StartPage(top, bottom)) {
                outcome.stopped = true;
                break;
            }
            DrawRows(tree, canvas, item, next, markerIndent);
            if (!canvas.EndPage()) {
                outcome.stopped = true;
                break;
            }
            ++outcome.pagesPrinted;
        }
        item = next;
        ++page;
        top = bottom;
    }
    return outcome;
}
