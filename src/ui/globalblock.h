// Copies of movable global memory blocks, which the printer dialogs and file
// drops hand over and take back.
#pragma once
#include <windows.h>

// A movable, zero-initialised copy of `block`; null for none, for an empty
// one, or when memory runs out.
HGLOBAL CopyGlobalBlock(HGLOBAL block);
