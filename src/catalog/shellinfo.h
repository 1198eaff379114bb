// What the catalog asks the shell: icons in the tree's image list, a file's
// display name and type name, and the application associated with a file.
// The Win32 side answers from the shell; the headless side answers only the
// fallbacks, as a shell without any icons or associations would.
#pragma once
#include <cstdint>

#include "../base/kwstring.h"

// What the shell's open, print and find-program calls answer: a value above
// KW_SHELL_LAST_ERROR is success, any other the shell's error.
enum : int32_t {
    KW_SHELL_FILE_NOT_FOUND = 2,
    KW_SHELL_ASSOC_INCOMPLETE = 27,
    KW_SHELL_NO_ASSOC = 31,
    KW_SHELL_LAST_ERROR = 32,
};
inline bool ShellSucceeded(int32_t result) { return result > KW_SHELL_LAST_ERROR; }
inline bool ShellHasNoAssociation(int32_t result) {
    return result == KW_SHELL_ASSOC_INCOMPLETE || result == KW_SHELL_NO_ASSOC;
}

class CKWIconSource {
public:
    virtual ~CKWIconSource() {}
    // Major version 4 or more: the shell answers icon and type questions itself.
    virtual bool NewerShell() const = 0;
    virtual int32_t DefaultIndex() const = 0;
    virtual int32_t NoIconIndex() const = 0;
    virtual int32_t AssociatedIndex() const = 0;
    virtual int32_t UnassociatedIndex() const = 0;
    // Indexes into the image list; a fallback when the shell has no icon, never negative.
    virtual int32_t IconForProgram(const char* applicationPath) = 0;
    virtual int32_t IconForFile(const char* path) = 0;
};

class CKWFileTypes {
public:
    virtual ~CKWFileTypes() {}
    // The shell's display name and type name of `path` (which need not exist);
    // either may come back empty when the shell has none.
    virtual void ShellNames(const char* path, CKWString* displayName, CKWString* typeName) = 0;
    // A shell result: on success `applicationPath` is set, on failure it stays.
    virtual int32_t FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) = 0;
};

// The display name and type name of a file, with the fallbacks when the shell
// gives none: the file name; the application's base name, else "EXT File".
void GetTypeDescription(CKWFileTypes* types, const char* path, CKWString* displayName, CKWString* typeName);

// A shell without icons: every answer is one of four fixed fallback indexes.
class CKWFixedIcons : public CKWIconSource {
public:
    enum : int32_t { DEFAULT_ICON = 0, NO_ICON = 1, ASSOCIATED_ICON = 2, UNASSOCIATED_ICON = 3 };
    explicit CKWFixedIcons(bool newerShell = true) : newerShell_(newerShell) {}
    bool NewerShell() const override { return newerShell_; }
    int32_t DefaultIndex() const override { return DEFAULT_ICON; }
    int32_t NoIconIndex() const override { return NO_ICON; }
    int32_t AssociatedIndex() const override { return ASSOCIATED_ICON; }
    int32_t UnassociatedIndex() const override { return UNASSOCIATED_ICON; }
    int32_t IconForProgram(const char* applicationPath) override;
    int32_t IconForFile(const char* path) override;

private:
    bool newerShell_;
};

// A shell that knows no names and no associations.
class CKWNoFileTypes : public CKWFileTypes {
public:
    void ShellNames(const char* path, CKWString* displayName, CKWString* typeName) override;
    int32_t FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) override;
};
