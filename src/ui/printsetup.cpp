#include "printsetup.h"

#include <cstring>

namespace {
PageSetupState DefaultPageSetup() {
    PageSetupState setup;
    InitPageSetup(setup);
    return setup;
}

// Process-wide: the margins and printer the user chose outlive the windows
// and the program's restarts within the process. Holds the defaults even
// before start-up sets them.
PageSetupState g_pageSetup = DefaultPageSetup();
}  // namespace

PageSetupState& ProcessPageSetup() { return g_pageSetup; }

void InitPageSetup(PageSetupState& setup) {
    std::memset(&setup.dialog, 0, sizeof setup.dialog);
    setup.dialog.lStructSize = sizeof setup.dialog;
    setup.dialog.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    setup.dialog.rtMargin.left = PRINT_DEFAULT_MARGINS.left;
    setup.dialog.rtMargin.top = PRINT_DEFAULT_MARGINS.top;
    setup.dialog.rtMargin.right = PRINT_DEFAULT_MARGINS.right;
    setup.dialog.rtMargin.bottom = PRINT_DEFAULT_MARGINS.bottom;
}

void ReleasePageSetup(PageSetupState& setup) {
    if (setup.dialog.hDevMode) GlobalFree(setup.dialog.hDevMode);
    if (setup.dialog.hDevNames) GlobalFree(setup.dialog.hDevNames);
    setup.dialog.hDevMode = nullptr;
    setup.dialog.hDevNames = nullptr;
}

void RunPageSetup(HWND owner, PageSetupState& setup) {
    setup.dialog.hwndOwner = owner;
    if (!PageSetupDlgA(&setup.dialog)) CommDlgExtendedError();
}

KWPrintMargins PageSetupMargins(const PageSetupState& setup) {
    const RECT& m = setup.dialog.rtMargin;
    return KWPrintMargins{m.left, m.top, m.right, m.bottom};
}
