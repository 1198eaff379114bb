/*
 * Shows the versions of one document in a modal list and deletes the rows the user picks. The list
 * is filled while the dialog initialises, and each row carries its version's catalog handle, so
 * deletion reads the handle back from the row and does not depend on the text. A failure to build
 * the list ends the dialog as cancelled; finishing the deletion walk ends it as processed. The
 * catalog is borrowed by reference and must outlive the dialog.
 */
#include "dialogsdelete.h"

#include <commctrl.h>

#include "archive/archivefile.h"
#include "dialog.h"
#include "dialogspages.h"
#include "messages.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"

namespace {
const size_t kVersionTextRoom = 357;
const int kFirstColumnWidth = 500;
const int kColumnMargin = 20;

class CKWDeleteVersionsDialog : public CKWDialog {
public:
    CKWDeleteVersionsDialog(CKWCatalog& catalog, KWItem selected, CKWHelpRequests* help)
        : catalog_(catalog), selected_(selected), help_(help) {}

protected:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool FillList();
    void DeleteChosen();

    CKWCatalog& catalog_;
    KWItem selected_;
    CKWHelpRequests* help_;
    HWND list_ = nullptr;
};

INT_PTR CKWDeleteVersionsDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        list_ = GetDlgItem(hwnd, IDC_VERSION_LIST);
        // Ending the dialog during initialisation closes it before it is shown, so a failed fill
        // leaves no half-filled list on screen.
        if (!FillList()) EndDialog(hwnd, KW_VERSIONS_CANCELLED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_DELETE_CHOSEN && HIWORD(wParam) == BN_CLICKED) {
            DeleteChosen();
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, KW_VERSIONS_CANCELLED);
        }
        return TRUE;
    default:
        return HandleDialogHelp(help_, hwnd, message, wParam, lParam, false) ? TRUE : FALSE;
    }
}

// Accepts a document, or a version, for which the parent document is taken; any other record, or
// no record, answers false. A text or insertion error also answers false, even after some rows
// were added.
bool CKWDeleteVersionsDialog::FillList() {
    KWItem document = selected_;
    uint32_t kind = catalog_.GetRecord(selected_) ? catalog_.GetRecord(selected_)->kind : RECORD_NONE;
    if (kind == RECORD_VERSION) document = catalog_.ParentOf(selected_);
    else if (kind != RECORD_DOCUMENT) return false;
    if (!catalog_.GetDocumentRecord(document)) return false;

    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = kFirstColumnWidth;
    SendMessageA(list_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

    // The column is fitted after the loop to the widest text plus a margin: texts of 120 and 180
    // pixels give 180 + 20 = 200, and no versions at all give 20.
    int widest = 0;
    int row = 0;
    for (KWItem version = catalog_.FirstVersion(document); version; version = catalog_.NextVersion(version), ++row) {
        char text[kVersionTextRoom] = {};
        if (catalog_.GetText(version, text, sizeof text)) return false;
        LVITEMA entry = {};
        entry.mask = LVIF_TEXT | LVIF_PARAM;
        entry.iItem = row;
        entry.pszText = text;
        entry.lParam = reinterpret_cast<LPARAM>(version);
        if (SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry)) < 0) return false;
        int width = static_cast<int>(SendMessageA(list_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
        if (width > widest) widest = width;
    }
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(widest + kColumnMargin, 0));
    return true;
}

void CKWDeleteVersionsDialog::DeleteChosen() {
    if (ShowStringBox(hwnd, IDS_CONFIRM_DELETE_VERSIONS, IDS_CONFIRM_DELETE_VERSIONS_CAPTION, KW_CONFIRM_BOX) != IDOK)
        return;
    // Counted once, before anything is deleted; since rows are not removed, the row numbers and
    // this total keep matching for the whole walk.
    int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    bool failed = false;
    // The rows stay while the walk deletes; each deletion finds its version's
    // position among the versions left at that moment.
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
        if (!IsDeletableVersion(row, rows)) {
            ShowStringBox(hwnd, IDS_NEWEST_VERSION_REFUSED, IDS_NEWEST_VERSION_REFUSED_CAPTION,
                          MB_OK | MB_ICONERROR);
            // A refused row is only skipped, so the other selected rows are still processed.
            continue;
        }
        LVITEMA entry = {};
        entry.mask = LVIF_PARAM;
        entry.iItem = row;
        if (!SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&entry))) {
            ShowOperationFailedBox(hwnd);
            return;
        }
        // A failed deletion keeps its version; the others still go, and one box tells of all.
        if (catalog_.DeleteVersion(reinterpret_cast<KWItem>(entry.lParam))) failed = true;
    }
    if (failed) ShowOperationFailedBox(hwnd);
    EndDialog(hwnd, KW_VERSIONS_PROCESSED);
}
}

INT_PTR RunDeleteVersionsDialog(HINSTANCE instance, HWND owner, CKWCatalog& catalog, KWItem selected,
                                CKWHelpRequests* help) {
    CKWDeleteVersionsDialog dialog(catalog, selected, help);
    INT_PTR result = dialog.Run(instance, IDD_DELETE_VERSIONS, owner);
    // Folds whatever else the dialog run may return into cancelled, so callers see just two
    // answers.
    return result == KW_VERSIONS_PROCESSED ? KW_VERSIONS_PROCESSED : KW_VERSIONS_CANCELLED;
}
