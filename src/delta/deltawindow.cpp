/*
 * Buffers file access: a window answers reads from memory while they fall inside it, and a writer
 * gathers output for a tracked file position. Both seek before each transfer, so the file pointer
 * may be moved in between. A later View may overwrite the bytes an earlier one pointed to, and the
 * writer needs a final Flush.
 */
#include "deltawindow.h"

#include <cstring>

void CKWReadWindow::Reset(KWFile file) {
    file_ = file;
    start_ = 0;
    filled_ = 0;
    atEnd_ = false;
}

FileStatus CKWReadWindow::View(uint32_t position, uint32_t count, const uint8_t** data, uint32_t* got) {
    if (count > READ_WINDOW_SIZE) count = READ_WINDOW_SIZE;
    // The position just past the data counts as inside, so a read at the known file end gives 0
    // bytes without a disk access.
    bool inside = position >= start_ && position - start_ <= filled_;
    // With 65536 bytes held from 0, a request for 100 at 65500 finds 36 and reloads from 65500,
    // unless the file ends there.
    if (!inside || (filled_ - (position - start_) < count && !atEnd_)) {
        // Beyond what the file layer can address lies nothing.
        if (position > static_cast<uint32_t>(INT32_MAX)) {
            *data = data_;
            *got = 0;
            return STATUS_OK;
        }
        uint32_t read = READ_WINDOW_SIZE;
        FileStatus err = FileSetPosition(file_, FROM_START, static_cast<int32_t>(position));
        if (!err) err = FileRead(file_, &read, data_);
        if (err && err != STATUS_END_OF_FILE) {
            // The failed read may have changed data_, so the window is emptied.
            Reset(file_);
            return err;
        }
        start_ = position;
        filled_ = read;
        atEnd_ = err == STATUS_END_OF_FILE;
    }
    uint32_t available = filled_ - (position - start_);
    *data = data_ + (position - start_);
    *got = available < count ? available : count;
    return STATUS_OK;
}

void CKWPatchWriter::Reset(KWFile file, uint32_t position) {
    file_ = file;
    written_ = position;
    used_ = 0;
}

FileStatus CKWPatchWriter::Tag(uint16_t kind) {
    // Two zero bytes, then the low byte first: 0x0102 goes out as 00 00 02 01.
    uint8_t word[4] = {0, 0, static_cast<uint8_t>(kind), static_cast<uint8_t>(kind >> 8)};
    return Bytes(word, 4);
}

FileStatus CKWPatchWriter::Number(uint32_t value) {
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 24)};
    return Bytes(bytes, 4);
}

FileStatus CKWPatchWriter::Bytes(const void* data, uint32_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count) {
        if (used_ == PATCH_WRITER_SIZE) {
            FileStatus err = Flush();
            if (err) return err;
        }
        uint32_t room = PATCH_WRITER_SIZE - used_;
        uint32_t chunk = count < room ? count : room;
        memcpy(data_ + used_, p, chunk);
        used_ += chunk;
        p += chunk;
        count -= chunk;
    }
    return STATUS_OK;
}

FileStatus CKWPatchWriter::Flush() {
    if (!used_) return STATUS_OK;
    FileStatus err = FileSetPosition(file_, FROM_START, static_cast<int32_t>(written_));
    if (!err) err = WriteBytes(file_, data_, used_);
    if (err) return err;
    // Reached only on success, so after a failure the bytes stay gathered for the same place.
    written_ += used_;
    used_ = 0;
    return STATUS_OK;
}
