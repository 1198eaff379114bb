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
