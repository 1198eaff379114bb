/*
 * Shows a modal box filled by one bitmap: WM_INITDIALOG loads it and fits the window around it,
 * and each background erase copies it in. Clicks are turned into a Cancel command, so WM_COMMAND
 * is the one place that ends the dialog. If the bitmap cannot be loaded, the dialog keeps its
 * template size, text and background.
 */
#include "about.h"

#include "dialog.h"
#include "resources/dialogs_ids.h"
#include "resources/resource.h"

namespace {
class CAboutBox : public CKWDialog {
public:
    explicit CAboutBox(HINSTANCE module) : module_(module) {}
    ~CAboutBox() override { ReleasePicture(); }

protected:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_INITDIALOG:
            LoadPicture();
            return TRUE;
        case WM_ERASEBKGND:
            if (!picture_) break;
            DrawPicture(reinterpret_cast<HDC>(wParam));
            // A dialog procedure's own TRUE only means "handled"; the answer to WM_ERASEBKGND,
            // that the background is done, travels in DWLP_MSGRESULT.
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(hwnd, LOWORD(wParam));
                return TRUE;
            }
            break;
        case WM_DESTROY:
            ReleasePicture();
            break;
        }
        return FALSE;
    }

private:
    // The box takes the picture's size and moves to the middle of the desktop.
    void LoadPicture() {
        picture_ = static_cast<HBITMAP>(LoadImageA(module_, MAKEINTRESOURCEA(IDB_ABOUT), IMAGE_BITMAP, 0, 0, 0));
        BITMAP info = {};
        if (!picture_ || !GetObjectA(picture_, sizeof info, &info)) {
            ReleasePicture();
            return;
        }
        HDC dc = GetDC(hwnd);
        POINT corners[2] = {{0, 0}, {info.bmWidth, info.bmHeight}};
        // Bitmap sizes are in device units while BitBlt takes logical ones, so both corners are
        // converted and their difference is the size.
        DPtoLP(dc, corners, 2);
        ReleaseDC(hwnd, dc);
        size_ = SIZE{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
        ShowWindow(GetDlgItem(hwnd, IDC_ABOUT_TEXT), SW_HIDE);

        RECT frame = {0, 0, size_.cx, size_.cy};
        // The picture must fill the client area, so the frame is added around it; left and top may
        // turn negative, hence the subtractions below.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
        int width = frame.right - frame.left;
        int height = frame.bottom - frame.top;
        RECT desktop;
        GetWindowRect(GetDesktopWindow(), &desktop);
        // Half the spare room goes on each side: a 1920 wide desktop and a 400 wide box give x =
        // 760.
        int x = desktop.left + (desktop.right - desktop.left - width) / 2;
        int y = desktop.top + (desktop.bottom - desktop.top - height) / 2;
        SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void DrawPicture(HDC dc) {
        HDC memory = CreateCompatibleDC(dc);
        if (!memory) return;
        HGDIOBJ previous = SelectObject(memory, picture_);
        BitBlt(dc, 0, 0, size_.cx, size_.cy, memory, 0, 0, SRCCOPY);
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back before ReleasePicture can run.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }

    // Clearing the handle lets WM_DESTROY and the destructor both call this without deleting
    // twice.
    void ReleasePicture() {
        if (picture_) DeleteObject(picture_);
        picture_ = nullptr;
    }

    HINSTANCE module_;
    HBITMAP picture_ = nullptr;
    SIZE size_ = {0, 0};
};
}

INT_PTR RunAboutBox(HINSTANCE module, HWND owner) {
    CAboutBox box(module);
    return box.Run(module, IDD_ABOUT, owner);
}
