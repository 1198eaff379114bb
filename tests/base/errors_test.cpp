// The conversions into the platform's error numbers, and their words.
#include <string>

#include "delta/filelayer.h"
#include "platform/errortext.h"
#include "support/fsfixture.h"
#if !defined(_WIN32)
#include <cerrno>

#include "platform/posix/posix_internal.h"
#endif

// Codes that the system may have no words for still get the table's.
TEST(ErrorText, TableHasWordsForTheProgramsOwnCodes) {
    // The table is asked directly, so the expected words do not change with the system or its
    // language. The last row is a code without words of its own: the answer falls back to "Error "
    // and the decimal number, here 31.
    const struct { ErrCode code; const char* text; } cases[] = {
        {KW_FAILED, "The operation failed"},
        {STATUS_OUT_OF_MEMORY, "Not enough memory is available"},
        {ERR_NOT_ENOUGH_MEMORY, "Not enough memory is available"},
        {ERR_DISK_FULL, "There is not enough space on the disk"},
        {ERR_IO_DEVICE, "The request could not be performed because of an I/O device error"},
        {ERR_GEN_FAILURE, "Error 31"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, ErrorTextFromTable(c.code)) << c.code;
}

#if !defined(_WIN32)
TEST(ErrnoConversion, EachErrnoHasItsWin32Error) {
    // Many errno values fold into one code: ENOSPC, EDQUOT and EFBIG all become ERR_DISK_FULL, so
    // the errno cannot be told from the result. ECHILD and 0 show the fallback. Even 0 becomes an
    // error, so the conversion belongs only after a call that failed.
    const struct { int posix; ErrCode win32; } cases[] = {
        {ENOENT, ERR_FILE_NOT_FOUND},         {ENOTDIR, ERR_PATH_NOT_FOUND},      {ELOOP, ERR_PATH_NOT_FOUND},
        {EMFILE, ERR_TOO_MANY_OPEN_FILES},    {ENFILE, ERR_TOO_MANY_OPEN_FILES},  {EACCES, ERR_ACCESS_DENIED},
        {EPERM, ERR_ACCESS_DENIED},           {EISDIR, ERR_ACCESS_DENIED},        {EBADF, ERR_INVALID_HANDLE},
        {ENOMEM, ERR_NOT_ENOUGH_MEMORY},      {EXDEV, ERR_NOT_SAME_DEVICE},       {EROFS, ERR_WRITE_PROTECT},
        {ENXIO, ERR_NOT_READY},               {ENODEV, ERR_NOT_READY},            {EWOULDBLOCK, ERR_SHARING_VIOLATION},
        {EBUSY, ERR_SHARING_VIOLATION},       {EEXIST, ERR_FILE_EXISTS},          {EINVAL, ERR_INVALID_PARAMETER},
        {ENOSPC, ERR_DISK_FULL},              {EDQUOT, ERR_DISK_FULL},            {EFBIG, ERR_DISK_FULL},
        {ENOTEMPTY, ERR_DIR_NOT_EMPTY},       {ENAMETOOLONG, ERR_FILENAME_EXCED_RANGE},
        {EIO, ERR_IO_DEVICE},                 {ECHILD, ERR_GEN_FAILURE},          {0, ERR_GEN_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posix);
        EXPECT_EQ(c.win32, ErrnoToWin32(c.posix));
        // Without a path there is no folder to look up, so ENOENT stays ERR_FILE_NOT_FOUND and
        // both conversions must agree.
        EXPECT_EQ(c.win32, ErrnoToWin32ForPath(c.posix, nullptr));
    }
}

class ErrnoPathConversion : public FsTest {};

// A missing file is "path not found" when a folder on its way is missing too.
TEST_F(ErrnoPathConversion, MissingFileTellsWhetherItsFolderIsThere) {
    WriteWholeFile(dir / "file", "x");
    // The errno is handed in, not produced, so the answer must come from looking at the path.
    // "file/inner" has a parent that exists but is no folder, which counts as a missing folder. A
    // bare "gone" has no folder part to miss. The EACCES row shows that only "not found" is
    // refined: its folder is missing too, yet the code stays.
    const struct { std::string path; int posix; ErrCode win32; } cases[] = {
        {dir / "gone", ENOENT, ERR_FILE_NOT_FOUND},
        {dir / "gone/inner", ENOENT, ERR_PATH_NOT_FOUND},
        {dir / "file/inner", ENOENT, ERR_PATH_NOT_FOUND},
        {"gone", ENOENT, ERR_FILE_NOT_FOUND},
        {dir / "gone/inner", EACCES, ERR_ACCESS_DENIED},
    };
    for (const auto& c : cases) EXPECT_EQ(c.win32, ErrnoToWin32ForPath(c.posix, c.path.c_str())) << c.path;
}
#endif
