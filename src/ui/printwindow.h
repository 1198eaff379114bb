// Print Window: prints the catalog tree as the user sees it expanded, every
// visible row in tree order, page after page, with the tree's font,
// indentation and expand markers, on the margins of the page setup record.
#pragma once
#include <windows.h>

#include "catalog/catalog.h"
#include "core/printlayout.h"
#include "printcanvas.h"
#include "printsetup.h"

// Asks for the printer and the pages in the print dialog owned by `owner` (the
// tree window) and prints the tree control `tree`, whose items are the
// catalog's. Nothing is reported to the user; false when nothing was printed
// to the end (cancelled, the job or a page failed).
bool RunPrintWindow(HWND owner, HWND tree, CKWCatalog& catalog, PageSetupState& setup);

// The print job on a printer context the caller owns: the tree is made large
// enough for every row to have a rectangle, printed, and put back as it was.
// False when the job could not start (then the tree is not touched) or a
// page failed. `outcome` may be null.
bool PrintTreeOnPrinter(HWND tree, CKWCatalog& catalog, const KWPrintMargins& margins, HDC printer,
                        const KWPageRange& range, CKWPrintJob& job, KWPrintOutcome* outcome);
