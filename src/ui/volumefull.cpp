/*
 * Shows a modal box that names the root of the archive path as the full disk. RunVolumeFullDialog
 * keeps the dialog object on its stack while Run blocks; Fill sets the icon and text at
 * WM_INITDIALOG, and the buttons then close the box or ask for help.
 */
#include "volumefull.h"

#include "base/paths.h"
#include "catalog/ownerlock.h"
#include "core/helpmap.h"
#include "dialog.h"
#include "help.h"
#include "messages.h"
#include "resources/dialogs_ids.h"
#include "resources/resource.h"

namespace {
class CVolumeFullDialog : public CKWDialog {
public:
    explicit CVolumeFullDialog(const KWVolumeFullDialog& data) : data_(data) {}

protected:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_INITDIALOG:
            Fill();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
            case IDCANCEL:
                // Escape and the close button arrive as IDCANCEL; both ids end with IDOK, so the
                // caller sees one answer.
                EndDialog(hwnd, IDOK);
                return TRUE;
            case IDC_MORE_INFO:
                MoreInfo();
                return TRUE;
            }
            break;
        }
        return FALSE;
    }

private:
    void Fill() {
        HICON stop = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
        SendDlgItemMessageA(hwnd, IDC_VOLUME_FULL_ICON, STM_SETICON, reinterpret_cast<WPARAM>(stop), 0);
        char text[KW_TEXT_ROOM] = {};
        GetDlgItemTextA(hwnd, IDC_VOLUME_FULL_TEXT, text, sizeof text);
        CKWString root;
        GetPathRoot(data_.archivePath, &root);
        // Plain substitution: a root is inserted as it is, whatever it holds.
        SetDlgItemTextA(hwnd, IDC_VOLUME_FULL_TEXT, FillInserts(text, root));
    }

    void MoreInfo() {
        // With no help service the button does nothing and the box stays open.
        if (!data_.help) return;
        HELPINFO request = MoreInfoRequest(HELP_VOLUME_FULL);
        data_.help->ShowHelp(&request);
    }

    // A reference is enough: the caller's struct outlives the modal run.
    const KWVolumeFullDialog& data_;
};
}

INT_PTR RunVolumeFullDialog(HINSTANCE instance, HWND owner, const KWVolumeFullDialog& dialog) {
    CVolumeFullDialog box(dialog);
    return box.Run(instance, IDD_VOLUME_FULL, owner);
}
