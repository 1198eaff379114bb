/*
 * Prints the tree control by reading its rows while it is temporarily enlarged. RunPrintWindow
 * shows the print dialog and passes the chosen context and pages to PrintTreeOnPrinter, which
 * starts the job, enlarges the tree, sets the page mapping, makes the fonts and lets PrintPages
 * move rows from the tree reader to the printer canvas. Afterwards the fonts go, the tree is put
 * back and the job is ended, also when a page has failed.
 */
#include "printwindow.h"

#include <commctrl.h>

#include "globalblock.h"
#include "printtree.h"

namespace {
const int PRINT_JOB_NAME_BUFFER = 40;  // the tree window's title: at most 39 characters
// A page number the Print box shows as an empty page box.
const WORD PRINT_EMPTY_PAGE_BOX = 0xFFFF;
// The page count is not known before printing: the boxes take any 16-bit page.
const WORD PRINT_HIGHEST_PAGE = 0xFFFF;

// What the print changes on the tree, to be put back afterwards.
struct TreeView {
    HTREEITEM selected;
    HTREEITEM firstVisible;
    RECT rect;  // in the parent's coordinates
};

TreeView EnlargeTree(HWND tree) {
    TreeView saved;
    saved.selected = TreeView_GetSelection(tree);
    saved.firstVisible = TreeView_GetFirstVisible(tree);
    GetWindowRect(tree, &saved.rect);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers in
    // screen coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(tree), reinterpret_cast<POINT*>(&saved.rect), 2);
    MoveWindow(tree, saved.rect.left, saved.rect.top, PRINT_TREE_EXTENT, PRINT_TREE_EXTENT, FALSE);
    TreeView_Select(tree, TreeView_GetRoot(tree), TVGN_FIRSTVISIBLE);
    return saved;
}

void RestoreTree(HWND tree, const TreeView& saved) {
    MoveWindow(tree, saved.rect.left, saved.rect.top, saved.rect.right - saved.rect.left,
               saved.rect.bottom - saved.rect.top, TRUE);
    // Only after the size is back: in the enlarged window there may be nothing to scroll, and the
    // old first row could not return to the top.
    TreeView_Select(tree, saved.firstVisible, TVGN_FIRSTVISIBLE);
    TreeView_Select(tree, saved.selected, TVGN_CARET);
}
}  // namespace

bool PrintTreeOnPrinter(HWND tree, CKWCatalog& catalog, const KWPrintMargins& margins, HDC printer,
                        const KWPageRange& range, CKWPrintJob& job, KWPrintOutcome* outcome) {
    char jobName[PRINT_JOB_NAME_BUFFER] = "";
    GetWindowTextA(tree, jobName, sizeof jobName);
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = jobName;
    if (job.StartJob(printer, &info) <= 0) return false;

    TreeView saved = EnlargeTree(tree);
    KWPrinterMetrics metrics = ReadPrinterMetrics(printer);
    KWPageMapping mapping = MakePageMapping(metrics, margins, ReadScreenDpi(tree));
    // Page top 0 serves for measuring: CreatePrintFonts needs the mapping to get the marker's
    // width in screen pixels. StartPage sets the page's real top later.
    ApplyPageMapping(printer, mapping, 0);
    int32_t bodyHeight = BodyHeight(metrics, margins, mapping);

    KWPrintFonts fonts;
    CreatePrintFonts(tree, printer, &fonts);
    CKWTreeControlRows rows(tree, catalog);
    CKWPrinterCanvas canvas(printer, job, mapping, fonts);
    KWPrintOutcome result = PrintPages(rows, canvas, bodyHeight, range, fonts.markerIndent);

    DeletePrintFonts(&fonts);
    RestoreTree(tree, saved);
    job.EndJob(printer);
    if (outcome) *outcome = result;
    return !result.stopped;
}

bool RunPrintWindow(HWND owner, HWND tree, CKWCatalog& catalog, PageSetupState& setup) {
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // Copies and collating are left to the printer driver, so the rows are sent just once.
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nFromPage = PRINT_EMPTY_PAGE_BOX;
    dialog.nToPage = PRINT_EMPTY_PAGE_BOX;
    dialog.nMinPage = 1;
    dialog.nMaxPage = PRINT_HIGHEST_PAGE;
    // Copies, so that what is changed here stays out of the page setup.
    dialog.hDevMode = CopyGlobalBlock(setup.dialog.hDevMode);
    dialog.hDevNames = CopyGlobalBlock(setup.dialog.hDevNames);

    bool printed = false;
    if (PrintDlgA(&dialog)) {
        KWPageRange range = PRINT_ALL_PAGES;
        // The page boxes count only when the user picked a page range; for pages 2 to 4 the range
        // becomes {true, 2, 4}.
        if (dialog.Flags & PD_PAGENUMS) range = KWPageRange{true, dialog.nFromPage, dialog.nToPage};
        if (dialog.hDC) {
            CKWGdiPrintJob printer;
            printed = PrintTreeOnPrinter(tree, catalog, PageSetupMargins(setup), dialog.hDC, range, printer, nullptr);
        }
    } else {
        CommDlgExtendedError();
    }
    // The dialog may have replaced either block, so what the structure holds now is freed, after a
    // cancel too.
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (dialog.hDC) DeleteDC(dialog.hDC);
    return printed;
}
