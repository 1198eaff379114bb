#include "layout.h"

#include "settings.h"

namespace {
const int32_t LOGO_BAND = 60;     // the band is at least this tall below the top offset
const int32_t BUTTON_SPAN = 56;   // the buttons are centred in this height when they take less
const int32_t BUSY_IN_LOGO_X = 19;  // where the busy indicator's frame sits in the logo picture
const int32_t BUSY_IN_LOGO_Y = 27;
const int32_t MIN_RESTORED_WIDTH = 112;  // a smaller restored window is replaced by the default one
const int32_t MIN_RESTORED_HEIGHT = 27;
}

void ComputeLayout(int32_t baseUnitX, int32_t baseUnitY, bool newShellLook, KWLayout* layout) {
    KWLayout& l = *layout;
    l.top = newShellLook ? 3 : 0;
    l.buttonWidth = baseUnitX * 30 / 4;
    l.buttonHeight = baseUnitY * 10 / 8;
    l.buttonX = 2;
    for (int i = 0; i < 3; ++i) l.buttonY[i] = l.top + 2 + i * l.buttonHeight;
    l.bandHeight = l.top + 4 + 3 * l.buttonHeight;
    if (l.bandHeight < l.top + LOGO_BAND) {
        l.bandHeight = l.top + LOGO_BAND;
        for (int i = 0; i < 3; ++i) l.buttonY[i] += (BUTTON_SPAN - 3 * l.buttonHeight) / 2;
    }
    l.logoX = l.buttonWidth + 2;
    l.logoY = l.top + (l.bandHeight - l.top - KW_LOGO_HEIGHT) / 2;
    l.busyX = l.logoX + BUSY_IN_LOGO_X;
    l.busyY = l.logoY + BUSY_IN_LOGO_Y;
    l.band = {0, 0, 0, l.bandHeight};
    l.tree = {newShellLook ? 0 : -1, l.bandHeight, 0, 0};
    l.topLineWidth = 0;
}

void FitLayout(int32_t clientWidth, int32_t clientHeight, int32_t statusHeight, bool newShellLook,
               KWLayout* layout) {
    KWLayout& l = *layout;
    l.band.width = clientWidth;
    l.tree.left = newShellLook ? 0 : -1;
    l.tree.top = l.bandHeight;
    // Without the new look the tree hides its side borders outside the client area.
    l.tree.width = newShellLook ? clientWidth : clientWidth + 2;
    l.tree.height = clientHeight - statusHeight - l.bandHeight;
    l.topLineWidth = clientWidth;
}

bool FitOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    bool changed = false;
    if (*w < MIN_RESTORED_WIDTH || *h < MIN_RESTORED_HEIGHT) {
        const SettingsRect& d = SETTINGS_DEFAULT_RECT;
        *x = d.left;
        *y = d.top;
        *w = d.right - d.left;
        *h = d.bottom - d.top;
        changed = true;
    }
    if (*w > screenWidth) { *w = screenWidth; *x = 0; changed = true; }
    if (*h > screenHeight) { *h = screenHeight; *y = 0; changed = true; }
    if (*y < 0) { *y = 0; changed = true; }
    if (*x + *w < 0) { *x = 0; changed = true; }
    if (*x > screenWidth) { *x = screenWidth - *w; changed = true; }
    if (*y > screenHeight) { *y = screenHeight - *h; changed = true; }
    return changed;
}
