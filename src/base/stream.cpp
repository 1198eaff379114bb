/*
 * Gives two streams one interface with 32-bit offsets. The file stream passes each call on to the
 * platform handle, whose position is the stream's position. The memory stream keeps size_,
 * capacity_ and position_ beside one block that Reserve enlarges; LoadFrom and SaveTo move its
 * content from and to a file in a single call each.
 */
#include "stream.h"

#include <cstdlib>
#include <cstring>

namespace {
// A memory stream's first block; it doubles from there.
const uint64_t kFirstCapacity = 65536;
}

int32_t CKWFileStream::Tell() {
    int64_t pos = 0;
    // A position beyond INT32_MAX cannot be answered in 32 bits and counts as a failure.
    if (PlatSeekFile(handle, 0, PLAT_SEEK_CUR, &pos) != 0 || pos > INT32_MAX) return -1;
    return static_cast<int32_t>(pos);
}

int32_t CKWFileStream::Seek(int32_t offset) {
    return PlatSeekFile(handle, offset, PLAT_SEEK_SET, nullptr) == 0 ? 0 : -1;
}

int32_t CKWFileStream::SeekToEnd() { return PlatSeekFile(handle, 0, PLAT_SEEK_END, nullptr) == 0 ? 0 : -1; }

int32_t CKWFileStream::Skip(int32_t distance) {
    return PlatSeekFile(handle, distance, PLAT_SEEK_CUR, nullptr) == 0 ? 0 : -1;
}

ErrCode CKWFileStream::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
    return PlatReadFile(handle, buffer, count, bytesRead);
}

ErrCode CKWFileStream::Write(const void* buffer, uint32_t count) {
    uint32_t written = 0;
    return PlatWriteFile(handle, buffer, count, &written);
}

CKWMemoryStream::~CKWMemoryStream() { free(data_); }

int32_t CKWMemoryStream::Seek(int32_t offset) {
    if (offset < 0) return -1;
    // May lie past size_: a read there delivers 0 bytes, and a write first fills the gap with
    // zeros.
    position_ = static_cast<uint32_t>(offset);
    return 0;
}

int32_t CKWMemoryStream::SeekToEnd() {
    position_ = size_;
    return 0;
}

int32_t CKWMemoryStream::Skip(int32_t distance) {
    // Summed in 64 bits so that the range check sees the true target; a refused skip leaves the
    // position alone.
    int64_t target = static_cast<int64_t>(position_) + distance;
    if (target < 0 || target > INT32_MAX) return -1;
    position_ = static_cast<uint32_t>(target);
    return 0;
}

ErrCode CKWMemoryStream::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
    // At position 7 of 10 bytes, a request for 8 delivers 3; past the end the test prevents an
    // unsigned wrap.
    uint32_t available = position_ < size_ ? size_ - position_ : 0;
    uint32_t n = count < available ? count : available;
    if (n) memcpy(buffer, data_ + position_, n);
    position_ += n;
    *bytesRead = n;
    return 0;
}

bool CKWMemoryStream::Reserve(uint32_t needed) {
    if (needed <= capacity_) return true;
    // Doubles in 64 bits, then caps at INT32_MAX: a first need of 200000 bytes goes 65536, 131072,
    // 262144.
    uint64_t grown = capacity_ ? static_cast<uint64_t>(capacity_) * 2 : kFirstCapacity;
    while (grown < needed) grown *= 2;
    if (grown > INT32_MAX) grown = INT32_MAX;
    if (grown < needed) return false;
    uint8_t* bigger = static_cast<uint8_t*>(realloc(data_, static_cast<size_t>(grown)));
    // A failed realloc leaves the old block valid, so data_ is replaced only after this test.
    if (!bigger) return false;
    data_ = bigger;
    capacity_ = static_cast<uint32_t>(grown);
    return true;
}

ErrCode CKWMemoryStream::Write(const void* buffer, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(position_) + count;
    if (end > INT32_MAX || !Reserve(static_cast<uint32_t>(end))) return ERR_NOT_ENOUGH_MEMORY;
    if (position_ > size_) memset(data_ + size_, 0, position_ - size_);  // a gap left by a seek
    if (count) memcpy(data_ + position_, buffer, count);
    position_ = static_cast<uint32_t>(end);
    // The size only grows here; overwriting bytes in the middle keeps those behind them.
    if (position_ > size_) size_ = position_;
    return 0;
}

ErrCode CKWMemoryStream::LoadFrom(PlatFile file) {
    int64_t end = 0;
    ErrCode err = PlatSeekFile(file, 0, PLAT_SEEK_END, &end);
    if (!err) err = PlatSeekFile(file, 0, PLAT_SEEK_SET, nullptr);
    if (err) return err;
    if (end > INT32_MAX) return ERR_NOT_ENOUGH_MEMORY;
    if (!Reserve(static_cast<uint32_t>(end))) return ERR_NOT_ENOUGH_MEMORY;
    uint32_t got = 0;
    err = PlatReadFile(file, data_, static_cast<uint32_t>(end), &got);
    if (err) return err;
    // Counts the bytes actually read, which may be fewer than the file's measured end.
    size_ = got;
    position_ = 0;
    return 0;
}

ErrCode CKWMemoryStream::SaveTo(PlatFile file) const {
    uint32_t written = 0;
    ErrCode err = PlatWriteFile(file, data_, size_, &written);
    if (!err && written < size_) err = ERR_DISK_FULL;
    return err;
}
