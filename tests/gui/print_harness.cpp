// Prints a catalog tree of a few pages through the real print dialog to the
// default printer, answering the dialogs itself:
//   print_harness [--printer NAME] [--pages FROM-TO] [--margins LEFT,TOP,RIGHT,BOTTOM]
// The printer becomes the default one first. Margins are in thousandths of an
// inch and go through the Page Setup dialog.
// Exits 0 when the print ran to the end, 1 when it did not, 2 when a dialog
// never appeared.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "printscene.h"
#include "ui/printsetup.h"
#include "ui/printwindow.h"

namespace {
const UINT ANSWER_PERIOD_MS = 250;
const int ANSWER_TRIES = 120;  // 30 seconds for a dialog to appear

struct Answer {
    int fromPage, toPage;  // 0: all pages
    const int* margins;    // four values, or none
    int tries;
} answer;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[16];
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void SetMargin(HWND dialog, int id, int thousandths) {
    char text[32];
    snprintf(text, sizeof text, "%d.%03d", thousandths / 1000, thousandths % 1000);
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Runs inside the dialog's own message loop.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) {
        if (++answer.tries >= ANSWER_TRIES) {
            KillTimer(nullptr, timer);
            fprintf(stderr, "print_harness: no dialog appeared\n");
            ExitProcess(2);
        }
        return;
    }
    KillTimer(nullptr, timer);
    if (answer.margins) {
        SetMargin(dialog, edt4, answer.margins[0]);
        SetMargin(dialog, edt5, answer.margins[1]);
        SetMargin(dialog, edt6, answer.margins[2]);
        SetMargin(dialog, edt7, answer.margins[3]);
    } else if (answer.fromPage > 0) {
        SendDlgItemMessageA(dialog, rad3, BM_CLICK, 0, 0);
        SetDlgItemInt(dialog, edt1, answer.fromPage, FALSE);
        SetDlgItemInt(dialog, edt2, answer.toPage, FALSE);
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void ExpectDialog(const int* margins, int fromPage, int toPage) {
    answer.margins = margins;
    answer.fromPage = fromPage;
    answer.toPage = toPage;
    answer.tries = 0;
    SetTimer(nullptr, 0, ANSWER_PERIOD_MS, AnswerDialog);
}
}  // namespace

int main(int argc, char** argv) {
    int fromPage = 0, toPage = 0;
    int margins[4];
    bool withMargins = false;
    const char* printer = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--printer") == 0) {
            printer = argv[i + 1];
        } else if (strcmp(argv[i], "--pages") == 0) {
            sscanf(argv[i + 1], "%d-%d", &fromPage, &toPage);
        } else if (strcmp(argv[i], "--margins") == 0) {
            withMargins = sscanf(argv[i + 1], "%d,%d,%d,%d", &margins[0], &margins[1], &margins[2], &margins[3]) == 4;
        }
    }

    if (printer && !SetDefaultPrinterA(printer)) {
        fprintf(stderr, "print_harness: no printer %s\n", printer);
        return 2;
    }
    PrintScene scene(SeveralPagesOfCatalog());
    PageSetupState& setup = ProcessPageSetup();
    InitPageSetup(setup);
    if (withMargins) {
        ExpectDialog(margins, 0, 0);
        RunPageSetup(scene.tree, setup);
        KWPrintMargins m = PageSetupMargins(setup);
        printf("margins %ld %ld %ld %ld, printer %s\n", static_cast<long>(m.left), static_cast<long>(m.top),
               static_cast<long>(m.right), static_cast<long>(m.bottom), setup.dialog.hDevNames ? "chosen" : "none");
    }
    printf("rows %d, row height %d\n", scene.VisibleRows(), static_cast<int>(TreeView_GetItemHeight(scene.tree)));
    ExpectDialog(nullptr, fromPage, toPage);
    bool printed = RunPrintWindow(scene.tree, scene.tree, *scene.catalog, setup);
    printf("printed %s\n", printed ? "yes" : "no");
    ReleasePageSetup(setup);
    return printed ? 0 : 1;
}
