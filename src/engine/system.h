// What the engine asks of the system beyond files: the time and the free
// space of the archive volume. Replaceable, so that tests need not wait or
// fill a disk.
#pragma once
#include "../platform/platform.h"

class CKWEngineSystem {
public:
    virtual ~CKWEngineSystem() {}
    // Milliseconds, wrapping at 2^32.
    virtual uint32_t TickCount() { return PlatTickCount(); }
    // UTC, as a file time.
    virtual FileTime CurrentTime() { return PlatCurrentFileTime(); }
    virtual ErrCode FreeSpace(const char* root, uint64_t* freeBytes) { return PlatGetFreeSpace(root, freeBytes); }
};

// The system itself. It holds no state, so one object serves every engine
// of the process as the default host.
CKWEngineSystem& RealSystem();
