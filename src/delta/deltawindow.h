// Fixed buffers between the difference generator and its files: the base and
// the target are read in large chunks instead of block by block, and the patch
// is gathered in memory and written once per step. The generator holds its
// files exclusively for the whole run, so what was read stays valid.
#pragma once
#include <cstdint>

#include "filelayer.h"

const uint32_t READ_WINDOW_SIZE = 65536;
const uint32_t PATCH_WRITER_SIZE = 65536;

class CKWReadWindow {
public:
    void Reset(KWFile file);
    // Makes up to `count` (at most READ_WINDOW_SIZE) bytes at `position` readable at
    // *data; *got is smaller than count only when the file ends before.
    FileStatus View(uint32_t position, uint32_t count, const uint8_t** data, uint32_t* got);

private:
    KWFile file_ = PLAT_NO_FILE;
    uint32_t start_ = 0;
    uint32_t filled_ = 0;
    bool atEnd_ = false;  // the file ends at start_ + filled_
    uint8_t data_[READ_WINDOW_SIZE];
};

class CKWPatchWriter {
public:
    // The next byte goes to `position` of `file`.
    void Reset(KWFile file, uint32_t position);
    FileStatus Tag(uint16_t kind);
    FileStatus Number(uint32_t value);
    FileStatus Bytes(const void* data, uint32_t count);
    // Writes what was gathered at its place in the file.
    FileStatus Flush();
    // Forgets what was gathered and not written.
    void Discard() { used_ = 0; }
    uint32_t Position() const { return written_ + used_; }

private:
    KWFile file_ = PLAT_NO_FILE;
    uint32_t written_ = 0;  // file position of data_[0]
    uint32_t used_ = 0;
    uint8_t data_[PATCH_WRITER_SIZE];
};
