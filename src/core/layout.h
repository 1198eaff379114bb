// Where the main window's parts go: the band with its three buttons, the logo
// and the busy indicator, the catalog tree and the status bar. Pure arithmetic
// on the dialog base units and the client size, so it can be tested alone.
#pragma once
#include <cstdint>

struct KWRect {
    int32_t left, top, width, height;
};

struct KWLayout {
    int32_t top;            // 3 with the new shell look, else 0
    int32_t buttonWidth;
    int32_t buttonHeight;
    int32_t buttonX;
    int32_t buttonY[3];     // Help, Delete, Settings, top to bottom
    int32_t bandHeight;
    int32_t logoX, logoY;
    int32_t busyX, busyY;
    KWRect band;
    KWRect tree;
    int32_t topLineWidth;
};

const int32_t KW_LOGO_WIDTH = 410;
const int32_t KW_LOGO_HEIGHT = 60;

// The parts that depend only on the dialog base units (computed once).
void ComputeLayout(int32_t baseUnitX, int32_t baseUnitY, bool newShellLook, KWLayout* layout);
// The parts that follow the client area (on every resize).
void FitLayout(int32_t clientWidth, int32_t clientHeight, int32_t statusHeight, bool newShellLook,
               KWLayout* layout);

// Fitting the restored window rectangle on a screen of `screenWidth` by
// `screenHeight`; answers whether anything changed.
bool FitOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
