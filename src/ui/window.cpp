#include "window.h"

BOOL CKWWindow::Destroy() {
    if (!hwnd || !DestroyWindow(hwnd)) return FALSE;
    hwnd = nullptr;
    return TRUE;
}

LRESULT CKWWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CKWWindow::Attach(HWND window) {
    hwnd = window;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK CKWWindow::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CKWWindow* self = reinterpret_cast<CKWWindow*>(GetWindowLongPtrA(hwnd, 0));
    // Messages sent during creation arrive before the object is attached.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = self->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The handle is dead from here on and may be reused: never keep it.
        SetWindowLongPtrA(hwnd, 0, 0);
        self->hwnd = nullptr;
    }
    return result;
}
