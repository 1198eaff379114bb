// What the shell knows about a file type: its display and type names and the
// application associated with it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/kwstring.h"
#include "catalog/shellinfo.h"

// The size of the platform's answer buffer for the associated application.
const size_t KW_EXECUTABLE_ANSWER_SIZE = 268;

// The application associated with `file`, looked up from `directory`. Above
// 32: found, `applicationPath` set; 32 or less: the platform's failure code,
// `applicationPath` unchanged. `win32s` takes the platform's answer unrepaired.
int32_t FindAssociatedProgram(const char* file, const char* directory, CKWString* applicationPath, bool win32s);
int32_t FindAssociatedProgram(const char* file, const char* directory, CKWString* applicationPath);

// Mends the platform's answer in place: an application path with blanks comes
// back cut at the first blank, with the rest after the terminator; that is
// joined again, and anything after ".exe" or ".com" is dropped. The buffer's
// last byte always stays a terminator.
void RepairExecutableAnswer(char* answer, size_t size);

// The shell's names for `path` (which need not exist): the display name, with
// the file's title as the fallback, and the type name; either may come back
// empty. `newerShell`: major version 4 or later.
void ShellNames(const char* path, bool newerShell, CKWString* displayName, CKWString* typeName);

// Whether the platform's shell answers icon and type questions itself, and
// whether it is the Win32s layer.
bool NewerShell();
bool IsWin32s();

// The catalog's questions about file types, answered by the shell. Both
// lookups work for files that no longer exist, through a placeholder.
class CKWShellFileTypes : public CKWFileTypes {
public:
    CKWShellFileTypes() : CKWShellFileTypes(::NewerShell(), IsWin32s()) {}
    CKWShellFileTypes(bool newerShell, bool win32s) : newerShell_(newerShell), win32s_(win32s) {}
    void ShellNames(const char* path, CKWString* displayName, CKWString* typeName) override;
    int32_t FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) override;

private:
    bool newerShell_;
    bool win32s_;
};
