/*
 * Routes a modal dialog's messages to the C++ object that runs it.
 */
#include "dialog.h"

INT_PTR CKWDialog::Run(HINSTANCE instance, int id, HWND owner) {
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(id), owner, StaticDialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CKWDialog::StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stored before the dispatch below, so DialogProc already has `hwnd` when it handles
    // WM_INITDIALOG.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<CKWDialog*>(lParam)->hwnd = dialog;
    }
    CKWDialog* self = reinterpret_cast<CKWDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages before WM_INITDIALOG (the font, creation) find no object.
    if (!self) return FALSE;
    INT_PTR result = self->DialogProc(message, wParam, lParam);
    // This is the window's last message; the link is cut only after DialogProc has seen it.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        self->hwnd = nullptr;
    }
    return result;
}
