/*
 * Copies a global block's bytes into a new block that the caller owns; every lock taken is
 * released before returning.
 */
#include "globalblock.h"

#include <cstring>

HGLOBAL CopyGlobalBlock(HGLOBAL block) {
    if (!block) return nullptr;
    SIZE_T size = GlobalSize(block);
    if (size == 0) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!copy) return nullptr;
    void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    if (to) GlobalUnlock(copy);
    if (from) GlobalUnlock(block);
    // A failed lock frees the unfinished copy.
    if (!from || !to) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}
