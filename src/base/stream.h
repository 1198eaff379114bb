// A seekable byte stream; the file stream works straight on an open file that
// its caller owns, with no buffer and no position of its own.
#pragma once
#include <cstdint>

#include "errcode.h"

class CKWStream {
public:
    virtual ~CKWStream() {}
    virtual int32_t Tell() = 0;
    virtual int32_t Seek(int32_t offset) = 0;
    virtual int32_t Rewind() { return Seek(0); }
    virtual int32_t SeekToEnd() = 0;
    virtual int32_t Skip(int32_t distance) = 0;
    // Sets `bytesRead` to what was delivered, also on a short read or a failure.
    virtual ErrCode Read(void* buffer, uint32_t count, uint32_t* bytesRead) = 0;
    virtual ErrCode Write(const void* buffer, uint32_t count) = 0;
};

class CKWFileStream : public CKWStream {
public:
    explicit CKWFileStream(PlatFile handle) : handle(handle) {}
    ~CKWFileStream() override {}  // the handle stays open: the caller owns it

    int32_t Tell() override;
    int32_t Seek(int32_t offset) override;
    int32_t SeekToEnd() override;
    int32_t Skip(int32_t distance) override;
    ErrCode Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    ErrCode Write(const void* buffer, uint32_t count) override;

private:
    const PlatFile handle;
};

// A stream over bytes in memory, growing as it is written: the catalog file is
// read and written through one, so that a large catalog costs one read or one
// write of the file instead of one system call per field.
class CKWMemoryStream : public CKWStream {
public:
    CKWMemoryStream() = default;
    ~CKWMemoryStream() override;
    CKWMemoryStream(const CKWMemoryStream&) = delete;
    CKWMemoryStream& operator=(const CKWMemoryStream&) = delete;

    int32_t Tell() override { return static_cast<int32_t>(position_); }
    int32_t Seek(int32_t offset) override;
    int32_t SeekToEnd() override;
    int32_t Skip(int32_t distance) override;
    ErrCode Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    ErrCode Write(const void* buffer, uint32_t count) override;

    // The whole content of an open file, read from its start.
    ErrCode LoadFrom(PlatFile file);
    // Writes the whole content to an open file; a short write is the disk-full error.
    ErrCode SaveTo(PlatFile file) const;
    uint32_t Size() const { return size_; }
    const uint8_t* Data() const { return data_; }

private:
    bool Reserve(uint32_t needed);

    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
};
