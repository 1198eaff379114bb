/*
 * Table-driven checks of window geometry: ComputeLayout sizes the button band from dialog base
 * units, FitLayout stretches band and tree over a client area, and FitOnScreen corrects a window
 * rectangle. One loop per table calls the function under test and compares its results with the
 * row's numbers, using the row's text as the failure message. FitLayout works on a layout that
 * ComputeLayout has already filled, so the two run in that order.
 */
#include <gtest/gtest.h>

#include "core/layout.h"

namespace {
// What ComputeLayout makes of one set of dialog base units.
struct BandCase {
    // The tables use positional initializers, so the field order here has to match the order of
    // the numbers in the rows.
    const char* what;
    int32_t baseUnitX, baseUnitY;
    bool newShellLook;
    // The expected button sizes equal 30 by 10 dialog units: 30 * 6 / 4 = 45 and 10 * 13 / 8 = 16,
    // rounded down.
    int32_t top, buttonWidth, buttonHeight, bandHeight;
    int32_t buttonX, buttonY[3];
    // In the rows logoX is buttonX + buttonWidth (2 + 45 = 47), and the busy position lies 19
    // right of and 27 below the logo.
    int32_t logoX, logoY, busyX, busyY;
};

const BandCase BAND_CASES[] = {
    // Three buttons take 48 of 56 pixels: each moves down by 4.
    {"small units centre the buttons in a band sixty high", 6, 13, true, 3, 45, 16, 63, 2, {9, 25, 41}, 47, 3, 66, 30},
    // logoY: 3 + (97 - 3 - 60) / 2
    {"large units make the band as tall as the buttons need", 8, 24, true, 3, 60, 30, 97, 2, {5, 35, 65}, 62, 20, 81, 47},
    {"the old look has no top offset", 6, 13, false, 0, 45, 16, 60, 2, {6, 22, 38}, 47, 0, 66, 27},
};

// What FitLayout makes of one client area.
struct FitCase {
    const char* what;
    bool newShellLook;
    int32_t width, height, status;
    // Left, top, width, height. With the old look, -1 and 402 put one pixel of the tree beyond
    // either side of a 400 wide client area.
    KWRect band, tree;
};

const FitCase FIT_CASES[] = {
    {"new look, default size", true, 482, 420, 20, {0, 0, 482, 63}, {0, 63, 482, 337}},
    {"new look, large", true, 1000, 700, 24, {0, 0, 1000, 63}, {0, 63, 1000, 613}},
    {"old look hides the tree's side borders", false, 400, 300, 20, {0, 0, 400, 60}, {-1, 60, 402, 220}},
};

struct ScreenCase {
    const char* what;
    int32_t x, y, w, h;
    // A window lying past the right edge is moved, not resized: 1024 - 300 = 724.
    int32_t ex, ey, ew, eh;
    bool changed;
};

const ScreenCase SCREEN_CASES[] = {
    {"fits as it is", 10, 10, 490, 490, 10, 10, 490, 490, false},
    {"too narrow: the default", 10, 10, 100, 300, 10, 10, 490, 490, true},
    {"too low: the default", 10, 10, 300, 20, 10, 10, 490, 490, true},
    {"wider than the screen", 50, 50, 2000, 300, 0, 50, 1024, 300, true},
    {"taller than the screen", 50, 50, 300, 900, 50, 0, 300, 768, true},
    {"minimized coordinates", -32000, -32000, 300, 300, 0, 0, 300, 300, true},
    {"right of the screen", 1100, 100, 300, 300, 724, 100, 300, 300, true},
    {"below the screen", 100, 800, 300, 300, 100, 468, 300, 300, true},
    {"partly off to the left is kept", -200, 100, 300, 300, -200, 100, 300, 300, false},
};

void ExpectRect(const KWRect& expected, const KWRect& actual, const std::string& what) {
    EXPECT_EQ(expected.left, actual.left) << what;
    EXPECT_EQ(expected.top, actual.top) << what;
    EXPECT_EQ(expected.width, actual.width) << what;
    EXPECT_EQ(expected.height, actual.height) << what;
}
}

TEST(Layout, TheBandFollowsTheDialogBaseUnits) {
    for (const BandCase& c : BAND_CASES) {
        KWLayout l;
        ComputeLayout(c.baseUnitX, c.baseUnitY, c.newShellLook, &l);
        EXPECT_EQ(c.top, l.top) << c.what;
        EXPECT_EQ(c.buttonWidth, l.buttonWidth) << c.what;
        EXPECT_EQ(c.buttonHeight, l.buttonHeight) << c.what;
        EXPECT_EQ(c.bandHeight, l.bandHeight) << c.what;
        EXPECT_EQ(c.buttonX, l.buttonX) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.buttonY[i], l.buttonY[i]) << c.what << ", button " << i;
        EXPECT_EQ(c.logoX, l.logoX) << c.what;
        EXPECT_EQ(c.logoY, l.logoY) << c.what;
        EXPECT_EQ(c.busyX, l.busyX) << c.what;
        EXPECT_EQ(c.busyY, l.busyY) << c.what;
    }
}

TEST(Layout, TheTreeFillsTheClientAreaBetweenBandAndStatusBarAtAnySize) {
    for (const FitCase& c : FIT_CASES) {
        KWLayout l;
        ComputeLayout(6, 13, c.newShellLook, &l);
        FitLayout(c.width, c.height, c.status, c.newShellLook, &l);
        ExpectRect(c.band, l.band, std::string(c.what) + ": band");
        ExpectRect(c.tree, l.tree, std::string(c.what) + ": tree");
        // Checks the height a second way, from the computed band: 420 - 20 - 63 = 337.
        EXPECT_EQ(c.height - c.status - l.bandHeight, l.tree.height) << c.what;
        EXPECT_EQ(c.width, l.topLineWidth) << c.what;
    }
}

TEST(Layout, FittingOnTheScreen) {
    for (const ScreenCase& c : SCREEN_CASES) {
        // FitOnScreen changes its arguments in place, so it gets copies of the const row.
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(c.changed, FitOnScreen(1024, 768, &x, &y, &w, &h)) << c.what;
        EXPECT_EQ(c.ex, x) << c.what;
        EXPECT_EQ(c.ey, y) << c.what;
        EXPECT_EQ(c.ew, w) << c.what;
        EXPECT_EQ(c.eh, h) << c.what;
    }
}
