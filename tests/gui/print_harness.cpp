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
#include <cstring>

#include "modal.h"
#include "printscene.h"
#include "ui/printsetup.h"
#include "ui/printwindow.h"

namespace {
// A dialog still open after this is cancelled, so that the harness always ends.
const DWORD DIALOG_LIMIT_MS = 120000;

void SetMargin(HWND dialog, int id, int thousandths) {
    char text[32];
    snprintf(text, sizeof text, "%d.%03d", thousandths / 1000, thousandths % 1000);
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Fills in the dialog that came up and presses OK, from the dialog's own loop.
void AnswerDialog(HWND dialog, const int* margins, int fromPage, int toPage) {
    if (margins) {
        SetMargin(dialog, edt4, margins[0]);
        SetMargin(dialog, edt5, margins[1]);
        SetMargin(dialog, edt6, margins[2]);
        SetMargin(dialog, edt7, margins[3]);
    } else if (fromPage > 0) {
        SendDlgItemMessageA(dialog, rad3, BM_CLICK, 0, 0);
        SetDlgItemInt(dialog, edt1, fromPage, FALSE);
        SetDlgItemInt(dialog, edt2, toPage, FALSE);
    }
    PostClick(dialog, IDOK);
}

// The answerer for the next dialog; one that never came ends the harness.
ModalAnswerer::Answer Answering(const int* margins, int fromPage, int toPage) {
    return ActOnFirst([=](HWND dialog) { AnswerDialog(dialog, margins, fromPage, toPage); });
}

void ExpectSeen(const ModalAnswerer& answer) {
    if (answer.Seen()) return;
    fprintf(stderr, "print_harness: no dialog appeared\n");
    ExitProcess(2);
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
        ModalAnswerer answer(Answering(margins, 0, 0), DIALOG_LIMIT_MS);
        RunPageSetup(scene.tree, setup);
        ExpectSeen(answer);
        KWPrintMargins m = PageSetupMargins(setup);
        printf("margins %ld %ld %ld %ld, printer %s\n", static_cast<long>(m.left), static_cast<long>(m.top),
               static_cast<long>(m.right), static_cast<long>(m.bottom), setup.dialog.hDevNames ? "chosen" : "none");
    }
    printf("rows %d, row height %d\n", scene.VisibleRows(), static_cast<int>(TreeView_GetItemHeight(scene.tree)));
    bool printed = false;
    {
        ModalAnswerer answer(Answering(nullptr, fromPage, toPage), DIALOG_LIMIT_MS);
        printed = RunPrintWindow(scene.tree, scene.tree, *scene.catalog, setup);
        ExpectSeen(answer);
    }
    printf("printed %s\n", printed ? "yes" : "no");
    ReleasePageSetup(setup);
    return printed ? 0 : 1;
}
