// The engine's sense of time, replaceable so that tests need not wait.
#pragma once
#include "../platform/platform.h"

class CKWEngineClock {
public:
    virtual ~CKWEngineClock() {}
    // Milliseconds, wrapping at 2^32.
    virtual uint32_t TickCount() { return PlatTickCount(); }
    // UTC, as a file time.
    virtual FileTime CurrentTime() { return PlatCurrentFileTime(); }
};

CKWEngineClock& SystemClock();
