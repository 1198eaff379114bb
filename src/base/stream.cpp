#include "stream.h"

int32_t CKWFileStream::Tell() {
    int64_t pos = 0;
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
