// The window base: an object finds its window, the window finds its object
// in its extra window word, attached right after creation.
#pragma once
#include <windows.h>

class CKWWindow {
public:
    CKWWindow() = default;
    CKWWindow(const CKWWindow&) = delete;
    CKWWindow& operator=(const CKWWindow&) = delete;
    virtual ~CKWWindow() {}
    virtual BOOL Destroy();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd = nullptr;

protected:
    // Class procedure for windows whose first extra word holds their object.
    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window);
};
