/*
 * Turns rows measured in screen pixels into text on a printer page. The caller maps the context
 * with ApplyPageMapping, then makes the fonts, whose marker width is measured under that mapping,
 * and gives mapping and fonts to a canvas. StartPage sets mapping, clip, font and alignment afresh
 * for its page, and BeginRow and EndRow bracket a row and share the font they replaced. The canvas
 * refers to the fonts without owning them, so they must outlive its last use.
 */
#include "printcanvas.h"

namespace {
HFONT DerivedFont(const LOGFONTA& base, LONG weight, BYTE italic) {
    LOGFONTA description = base;
    description.lfWeight = weight;
    description.lfItalic = italic;
    return CreateFontIndirectA(&description);
}
}  // namespace

void CreatePrintFonts(HWND tree, HDC dc, KWPrintFonts* fonts) {
    fonts->regularFont = reinterpret_cast<HFONT>(SendMessageA(tree, WM_GETFONT, 0, 0));
    if (!fonts->regularFont) fonts->regularFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    fonts->boldFont = nullptr;
    fonts->italicFont = nullptr;
    LOGFONTA description;
    // Without a full description no bold or italic form is made; both stay null and BeginRow falls
    // back to the regular font.
    if (fonts->regularFont &&
        GetObjectA(fonts->regularFont, sizeof description, &description) == sizeof description) {
        fonts->boldFont = DerivedFont(description, FW_BOLD, FALSE);
        fonts->italicFont = DerivedFont(description, FW_NORMAL, TRUE);
    }
    // Set first, so that it stands when there is no bold font or the measuring fails.
    fonts->markerIndent = PRINT_DEFAULT_MARKER_INDENT;
    if (fonts->boldFont) {
        HGDIOBJ replaced = SelectObject(dc, fonts->boldFont);
        // The collapsed item's marker, as the rows print it.
        const char* marker = ExpandMarker(true, false);
        SIZE size;
        if (GetTextExtentPoint32A(dc, marker, lstrlenA(marker), &size)) fonts->markerIndent = size.cx;
        // Deselected again: the font must not stay in the context it is deleted from.
        if (replaced) SelectObject(dc, replaced);
    }
}

void DeletePrintFonts(KWPrintFonts* fonts) {
    if (fonts->boldFont) DeleteObject(fonts->boldFont);
    if (fonts->italicFont) DeleteObject(fonts->italicFont);
    fonts->boldFont = nullptr;
    fonts->italicFont = nullptr;
}

void ApplyPageMapping(HDC dc, const KWPageMapping& mapping, int32_t top) {
    SetMapMode(dc, mapping.isotropic ? MM_ISOTROPIC : MM_ANISOTROPIC);
    // The window extent goes first: the isotropic mode adjusts the viewport to it.
    SetWindowExtEx(dc, mapping.screenDpi, mapping.screenDpi, nullptr);
    // With 96 dots per inch on the screen and 600 on the printer, 96 logical units cover 600
    // device units, so a row of 16 pixels becomes 100 dots high.
    SetViewportExtEx(dc, mapping.dpiX, mapping.dpiY, nullptr);
    SetWindowOrgEx(dc, 0, top, nullptr);
    SetViewportOrgEx(dc, mapping.originX, mapping.originY, nullptr);
}

KWPrinterMetrics ReadPrinterMetrics(HDC dc) {
    KWPrinterMetrics metrics;
    metrics.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    metrics.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    metrics.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    metrics.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    metrics.printableHeight = GetDeviceCaps(dc, VERTRES);
    return metrics;
}

int32_t ReadScreenDpi(HWND window) {
    HDC screen = GetDC(window);
    if (!screen) return 0;
    int32_t dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(window, screen);
    return dpi;
}

bool CKWPrinterCanvas::StartPage(int32_t top, int32_t bottom) {
    if (job_.StartPage(dc_) <= 0) return false;
    // Starting a page may reset the context, so everything is set afresh.
    ApplyPageMapping(dc_, mapping_, top);
    // A clip region takes device units, unlike the drawing calls, so the band's edges are
    // converted under the mapping just set.
    POINT band[2] = {{0, top}, {0, bottom}};
    LPtoDP(dc_, band, 2);
    if (HRGN clip = CreateRectRgn(0, band[0].y, PRINT_TREE_EXTENT, band[1].y)) {
        SelectClipRgn(dc_, clip);
        // SelectClipRgn works with a copy, so the region can go at once.
        DeleteObject(clip);
    }
    SelectObject(dc_, fonts_.regularFont);
    savedAlign_ = GetTextAlign(dc_);
    SetTextAlign(dc_, TA_LEFT | TA_TOP);
    return true;
}

bool CKWPrinterCanvas::EndPage() {
    if (savedAlign_ != GDI_ERROR) SetTextAlign(dc_, savedAlign_);
    bool ended = job_.EndPage(dc_) > 0;
    // Lifted so that this band cannot clip the next page if that page's own region cannot be made.
    SelectClipRgn(dc_, nullptr);
    return ended;
}

void CKWPrinterCanvas::BeginRow(KWPrintFont font) {
    HFONT chosen = nullptr;
    switch (font) {
    case PRINT_FONT_REGULAR: chosen = fonts_.regularFont; break;
    case PRINT_FONT_BOLD: chosen = fonts_.boldFont ? fonts_.boldFont : fonts_.regularFont; break;
    case PRINT_FONT_ITALIC: chosen = fonts_.italicFont ? fonts_.italicFont : fonts_.regularFont; break;
    case PRINT_FONT_CURRENT: break;
    }
    // PRINT_FONT_CURRENT leaves the choice null: nothing is selected, and EndRow then has nothing
    // to put back.
    replacedFont_ = chosen ? SelectObject(dc_, chosen) : nullptr;
}

void CKWPrinterCanvas::Text(int32_t x, int32_t y, const char* text, size_t length) {
    TextOutA(dc_, x, y, text, static_cast<int>(length));
}

void CKWPrinterCanvas::EndRow() {
    if (replacedFont_) SelectObject(dc_, replacedFont_);
    replacedFont_ = nullptr;
}
