// The busy indicator's timing: which frame of the strip to draw, and when.
// Pure logic over the tick count, so that it can be tested without a window.
#pragma once
#include <cstdint>

const uint32_t KW_BUSY_FRAME_MS = 200;
const int32_t KW_BUSY_FRAME_WIDTH = 20;

struct CKWBusyIndicator {
    int32_t busyFrame = 0;
    bool busyAnimating = false;
    uint32_t busyNextTick = 0;
    uint32_t busyStartTick = 0;

    // One run at tick `now` with `frames` frames in the strip. Sets *drawFrame
    // to the frame to draw now, or -1. Answers 1 while the indicator runs (the
    // main loop then keeps polling), else 0. Without frames it never runs.
    int Run(bool busy, uint32_t now, int32_t frames, int32_t* drawFrame);
};
