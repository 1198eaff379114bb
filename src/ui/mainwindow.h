#pragma once
#include "window.h"

extern const char KW_MAIN_CLASS[];

class CKWMainWindow : public CKWWindow {
public:
    // Registers the class and creates the window; false when that fails.
    bool Create(HINSTANCE instance, const char* title);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // One idle step; nonzero asks for another as soon as the queue is empty.
    int OnIdle() { return 0; }

private:
    UINT_PTR timer = 0;
};
