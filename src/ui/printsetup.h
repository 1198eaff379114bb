// The page setup record that Print Window uses, one per process, and the Page
// Setup command that lets the user change its printer and margins.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include "core/printlayout.h"

// In the layout of the page setup dialog's structure, so the dialog works on
// it in place: margins in thousandths of an inch, the printer blocks chosen.
struct PageSetupState {
    PAGESETUPDLGA dialog;
};

// The process's record, holding the defaults from the start: start-up may
// set them again (InitPageSetup), the end of the run releases it.
PageSetupState& ProcessPageSetup();

// Inch margins, no printer chosen yet.
void InitPageSetup(PageSetupState& setup);
// Frees the printer blocks the dialog left.
void ReleasePageSetup(PageSetupState& setup);

// Shows the page setup dialog owned by `owner` (the tree window); confirming
// changes the margins and printer in place, cancelling changes nothing.
void RunPageSetup(HWND owner, PageSetupState& setup);

KWPrintMargins PageSetupMargins(const PageSetupState& setup);

