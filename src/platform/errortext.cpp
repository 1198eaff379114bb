// Words for the error numbers that file work gives, where the system offers none.
#include "errortext.h"

#include <cstdio>

namespace {
// The text points at a string literal, so the entries own nothing and need no cleanup.
struct ErrorWords { ErrCode code; const char* text; };
// Searched from the top, first match wins; each code appears once, so the order of the rows does
// not matter. A code without a row still gets a text from the fallback below.
const ErrorWords kWords[] = {
    {ERR_PROGRAM_FAILED, "The operation failed"},
    {ERR_FILE_NOT_FOUND, "The system cannot find the file specified"},
    {ERR_PATH_NOT_FOUND, "The system cannot find the path specified"},
    {ERR_TOO_MANY_OPEN_FILES, "The system cannot open the file"},
    {ERR_ACCESS_DENIED, "Access is denied"},
    {ERR_INVALID_HANDLE, "The handle is invalid"},
    {ERR_NOT_ENOUGH_MEMORY, "Not enough memory is available"},
    {ERR_INVALID_DATA, "The data is invalid"},
    {ERR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive"},
    {ERR_WRITE_PROTECT, "The media is write protected"},
    {ERR_NOT_READY, "The device is not ready"},
    {ERR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process"},
    {ERR_LOCK_VIOLATION, "Another process has locked a portion of the file"},
    {ERR_HANDLE_EOF, "Reached the end of the file"},
    {ERR_NOT_SUPPORTED, "The request is not supported"},
    {ERR_FILE_EXISTS, "The file exists"},
    {ERR_INVALID_PARAMETER, "The parameter is incorrect"},
    {ERR_DISK_FULL, "There is not enough space on the disk"},
    {ERR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect"},
    {ERR_DIR_NOT_EMPTY, "The directory is not empty"},
    {ERR_ALREADY_EXISTS, "Cannot create a file when that file already exists"},
    {ERR_FILENAME_EXCED_RANGE, "The filename or extension is too long"},
    {ERR_LAYER_OUT_OF_MEMORY, "Not enough memory is available"},
    {ERR_ARCHIVE_DAMAGED, "The archive file is damaged"},
    {ERR_IO_DEVICE, "The request could not be performed because of an I/O device error"},
};
}

// Never answers an empty string: a code is either found in the table or printed as a number.
// ERR_GEN_FAILURE has no row, so it becomes "Error 31".
std::string ErrorTextFromTable(ErrCode code) {
    for (const ErrorWords& w : kWords)
        if (w.code == code) return w.text;
    char buf[48];
    // The cast matches %ld whatever type int32_t is. The longest result, "Error -2147483648",
    // takes 17 characters and the terminator, well within the buffer.
    snprintf(buf, sizeof buf, "Error %ld", static_cast<long>(code));
    return buf;
}
