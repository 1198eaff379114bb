// The modal dialog base: the object rides in the dialog's create parameter and
// is kept in the dialog's user word from WM_INITDIALOG on.
#pragma once
#include <windows.h>

class CKWDialog {
public:
    CKWDialog() = default;
    CKWDialog(const CKWDialog&) = delete;
    CKWDialog& operator=(const CKWDialog&) = delete;
    virtual ~CKWDialog() {}

    // Runs dialog template `id` modally; answers EndDialog's result, or -1 when
    // the dialog could not be made.
    INT_PTR Run(HINSTANCE instance, int id, HWND owner);

    HWND hwnd = nullptr;

protected:
    // Answers TRUE for a handled message, as a dialog procedure does.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static INT_PTR CALLBACK StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
