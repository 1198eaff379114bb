/*
 * Checks the layout arithmetic on plain numbers, without creating a window. ComputeLayout turns
 * the dialog units and the choice of look into the sizes and places within the band; FitLayout
 * then fits band and tree into a client area, building on the band height in the same KWLayout, so
 * it has to come second. FitOnScreen stands apart and corrects a window's rectangle in place.
 */
#include <gtest/gtest.h>

#include "ui/layout.h"

TEST(Layout, SmallDialogUnitsCentreTheButtonsInABandSixtyHigh) {
    KWLayout l;
    ComputeLayout(6, 13, true, &l);
    EXPECT_EQ(3, l.top);
    EXPECT_EQ(45, l.buttonWidth);
    EXPECT_EQ(16, l.buttonHeight);
    EXPECT_EQ(63, l.bandHeight);
    // Three buttons take 48 of 56 pixels: each moves down by 4.
    EXPECT_EQ(2, l.buttonX);
    // The top offset 3, a margin of 2 and the 4 from centring make 9; the others follow 16 apart,
    // without gaps.
    EXPECT_EQ(9, l.buttonY[0]);
    EXPECT_EQ(25, l.buttonY[1]);
    EXPECT_EQ(41, l.buttonY[2]);
    EXPECT_EQ(47, l.logoX);
    EXPECT_EQ(3, l.logoY);
    EXPECT_EQ(66, l.busyX);
    EXPECT_EQ(30, l.busyY);
}

// Three buttons of 30 need 90 pixels, too many for a band of sixty, so nothing is centred: they
// run from 3 + 2 = 5 to 95, and a margin of 2 makes 97.
TEST(Layout, LargeDialogUnitsMakeTheBandAsTallAsTheButtonsNeed) {
    KWLayout l;
    ComputeLayout(8, 24, true, &l);
    EXPECT_EQ(30, l.buttonHeight);
    EXPECT_EQ(97, l.bandHeight);
    EXPECT_EQ(5, l.buttonY[0]);
    EXPECT_EQ(35, l.buttonY[1]);
    EXPECT_EQ(65, l.buttonY[2]);
    EXPECT_EQ(62, l.logoX);
    EXPECT_EQ(20, l.logoY);  // 3 + (97 - 3 - 60) / 2
    EXPECT_EQ(81, l.busyX);
    EXPECT_EQ(47, l.busyY);
}

// The tree starts one pixel outside the client area and is 400 + 2 wide, which puts both side
// borders out of sight. Its height is 300 - 20 - 60 = 220.
TEST(Layout, OldLookHasNoTopOffsetAndHidesTheTreesSideBorders) {
    KWLayout l;
    ComputeLayout(6, 13, false, &l);
    EXPECT_EQ(0, l.top);
    EXPECT_EQ(60, l.bandHeight);
    FitLayout(400, 300, 20, false, &l);
    EXPECT_EQ(-1, l.tree.left);
    EXPECT_EQ(402, l.tree.width);
    EXPECT_EQ(60, l.tree.top);
    EXPECT_EQ(220, l.tree.height);
}

TEST(Layout, TheTreeFillsTheClientAreaBetweenBandAndStatusBarAtAnySize) {
    struct Case { int32_t width, height, status; };
    for (const Case& c : {Case{482, 420, 20}, Case{1000, 700, 24}}) {
        KWLayout l;
        ComputeLayout(6, 13, true, &l);
        FitLayout(c.width, c.height, c.status, true, &l);
        EXPECT_EQ(0, l.band.left);
        EXPECT_EQ(c.width, l.band.width);
        EXPECT_EQ(l.bandHeight, l.band.height);
        EXPECT_EQ(0, l.tree.left);
        EXPECT_EQ(l.bandHeight, l.tree.top);
        EXPECT_EQ(c.width, l.tree.width);
        // With a band of 63 this is 420 - 20 - 63 = 337 in the first case and 700 - 24 - 63 = 613
        // in the second.
        EXPECT_EQ(c.height - c.status - l.bandHeight, l.tree.height);
        EXPECT_EQ(c.width, l.topLineWidth);
    }
}

// A window beyond the right or lower edge moves back until it just fits: 1024 - 300 = 724 and 768
// - 300 = 468. At -200 a window 300 wide still shows 100 pixels and stays put.
TEST(Layout, FittingOnTheScreen) {
    struct Case {
        int32_t x, y, w, h;
        int32_t ex, ey, ew, eh;
        bool changed;
    };
    const Case cases[] = {
        {10, 10, 490, 490, 10, 10, 490, 490, false},     // fits as it is
        {10, 10, 100, 300, 10, 10, 490, 490, true},      // too narrow: the default
        {10, 10, 300, 20, 10, 10, 490, 490, true},       // too low: the default
        {50, 50, 2000, 300, 0, 50, 1024, 300, true},     // wider than the screen
        {50, 50, 300, 900, 50, 0, 300, 768, true},       // taller than the screen
        {-32000, -32000, 300, 300, 0, 0, 300, 300, true},  // minimized coordinates
        {1100, 100, 300, 300, 724, 100, 300, 300, true},   // right of the screen
        {100, 800, 300, 300, 100, 468, 300, 300, true},    // below the screen
        {-200, 100, 300, 300, -200, 100, 300, 300, false}, // partly off to the left is kept
    };
    for (const Case& c : cases) {
        // FitOnScreen writes through its pointers, so it gets copies and the row keeps its input
        // for the failure text.
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(c.changed, FitOnScreen(1024, 768, &x, &y, &w, &h)) << c.x << "," << c.y;
        EXPECT_EQ(c.ex, x) << c.x << "," << c.y;
        EXPECT_EQ(c.ey, y) << c.x << "," << c.y;
        EXPECT_EQ(c.ew, w) << c.x << "," << c.y;
        EXPECT_EQ(c.eh, h) << c.x << "," << c.y;
    }
}
