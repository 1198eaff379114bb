#include "busyindicator.h"

int CKWBusyIndicator::Run(bool busy, uint32_t now, int32_t frames, int32_t* drawFrame) {
    *drawFrame = -1;
    if (frames <= 0 || (!busy && busyFrame == 0)) {
        busyAnimating = false;
        return 0;
    }
    bool starting = !busyAnimating;
    if (starting) {
        busyStartTick = now;
        busyNextTick = now;
    }
    if (now < busyStartTick) {
        // The tick count wrapped: the schedule starts again from now. The start
        // moves too, or every later run would count as a wrap.
        busyNextTick = now;
        busyStartTick = now;
    }
    // Compared as a distance, so a next tick just past the wrap is not taken as due.
    if (starting || static_cast<int32_t>(now - busyNextTick) >= 0) {
        *drawFrame = busyFrame;
        busyNextTick += KW_BUSY_FRAME_MS;
        busyFrame = (busyFrame + 1) % frames;
    }
    busyAnimating = true;
    return 1;
}
