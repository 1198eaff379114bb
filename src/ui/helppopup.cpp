/*
 * Draws one text in a small topmost window and takes it down at the next click, key or loss of
 * activation. ShowHelpPopup fills the shared g_popup first, because MeasureText and Paint both use
 * its font, then creates the window and gives it the mouse capture. Input reaches PopupProc, where
 * RequestClose posts a message that later destroys the window; CloseHelpPopup destroys it
 * directly. Both ways pass through WM_DESTROY, which clears the window and releases the font.
 */
#include "helppopup.h"

#include "base/kwstring.h"
#include "uinames.h"

namespace {
const char POPUP_CLASS[] = "KWHelpPopup";
const int MARGIN = 8;
// The text wraps at this many average characters.
const int LINE_CHARACTERS = 48;
// Measuring and painting must use the same flags, or lines break differently from the measured
// size; DT_NOPREFIX keeps an ampersand as plain text.
const UINT TEXT_FORMAT = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

struct PopupState {
    HWND window = nullptr;
    CKWString text;
    HFONT font = nullptr;
    // Set once a close message is posted, so that losing activation after a click posts no second
    // one.
    bool closing = false;
};
// Process-wide: one pop-up exists at a time, whichever window showed it, and
// showing another replaces it.
PopupState g_popup;

// Made for each pop-up, so that a changed system font shows in the next one.
HFONT CreatePopupFont() {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    return CreateFontIndirectA(&metrics.lfStatusFont);
}

// The stock font is never stored in g_popup, so ReleasePopupFont deletes only a font made here.
HFONT PopupFont() {
    HFONT font = g_popup.font;
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void ReleasePopupFont() {
    PopupState& s = g_popup;
    if (s.font) DeleteObject(s.font);
    s.font = nullptr;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_INFOBK));
    HGDIOBJ previous = SelectObject(dc, PopupFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&area, -MARGIN, -MARGIN);
    DrawTextA(dc, g_popup.text, -1, &area, TEXT_FORMAT);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

// Posted rather than destroyed at once: several of the closing messages
// arrive while the platform is still working on this window.
void RequestClose(HWND window) {
    PopupState& s = g_popup;
    if (s.closing) return;
    s.closing = true;
    PostMessageA(window, KW_WM_CLOSE_POPUP, 0, 0);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        RequestClose(window);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) RequestClose(window);
        break;
    case KW_WM_CLOSE_POPUP:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (GetCapture() == window) ReleaseCapture();
        // Only the stored pop-up clears the state; a window whose creation fails was never stored,
        // so ShowHelpPopup frees that font itself.
        if (g_popup.window == window) {
            g_popup.window = nullptr;
            g_popup.closing = false;
            ReleasePopupFont();
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterPopupClass(HINSTANCE instance) {
    WNDCLASSA existing;
    // Registering a name twice fails, so later pop-ups use the class already there.
    if (GetClassInfoA(instance, POPUP_CLASS, &existing)) return true;
    WNDCLASSA c = {};
    c.lpfnWndProc = PopupProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    c.lpszClassName = POPUP_CLASS;
    return RegisterClassA(&c) != 0;
}

// The window's size for `text`: wrapped at a fixed width, plus margins and border.
SIZE MeasureText(const char* text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, PopupFont());
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // DT_CALCRECT fills in the height: with an average character width of 6 the text wraps at 288,
    // and text filling that gives a window 288 + 16 + 2 = 306 wide when the border is 1.
    RECT area = {0, 0, metrics.tmAveCharWidth * LINE_CHARACTERS, 0};
    DrawTextA(dc, text, -1, &area, TEXT_FORMAT | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    SIZE size = {area.right - area.left + 2 * MARGIN + 2 * GetSystemMetrics(SM_CXBORDER),
                 area.bottom - area.top + 2 * MARGIN + 2 * GetSystemMetrics(SM_CYBORDER)};
    return size;
}

POINT FitOnScreen(POINT at, SIZE size) {
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (at.x + size.cx > work.right) at.x = work.right - size.cx;
    if (at.y + size.cy > work.bottom) at.y = work.bottom - size.cy;
    // Checked last, so a pop-up larger than the work area keeps its top left corner in view: for a
    // work area from 0 to 1024, x 900 with width 300 becomes 724; width 1200 gives -176, then 0.
    if (at.x < work.left) at.x = work.left;
    if (at.y < work.top) at.y = work.top;
    return at;
}
}

bool ShowHelpPopup(HWND owner, const char* text, POINT at) {
    // Must precede storing the new text and font: destroying the old window releases the font held
    // in g_popup.
    CloseHelpPopup();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterPopupClass(instance)) return false;
    PopupState& s = g_popup;
    s.text = text;
    s.font = CreatePopupFont();
    SIZE size = MeasureText(s.text);
    at = FitOnScreen(at, size);
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // The text is also the window's title, for screen readers.
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, POPUP_CLASS, s.text, WS_POPUP | WS_BORDER,
                                  at.x, at.y, size.cx, size.cy, top, nullptr, instance, nullptr);
    if (!window) {
        ReleasePopupFont();
        return false;
    }
    s.window = window;
    s.closing = false;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // The first click anywhere in the program only closes the pop-up.
    SetCapture(window);
    return true;
}

void CloseHelpPopup() {
    PopupState& s = g_popup;
    if (s.window) DestroyWindow(s.window);
    s.window = nullptr;
    s.closing = false;
}

HWND CurrentHelpPopup() {
    return g_popup.window;
}
