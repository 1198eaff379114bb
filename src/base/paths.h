// Comparing, joining, classifying paths. Narrow text is walked by whole
// characters, so the second byte of a two-byte character is never a separator.
#pragma once
#include "errcode.h"
#include "kwstring.h"

enum PathKind {
    PATH_MISSING = 0,
    PATH_DIRECTORY = 1,
    PATH_SHORTCUT = 2,
    PATH_PROGRAM = 3,
    PATH_ARCHIVE = 4,
    PATH_CATALOG = 5,
    PATH_OTHER = 6,
};

const size_t KW_MAX_PATH = 260;  // bytes, the terminator included

bool EqualNoCase(const char* a, const char* b);
bool IsPathSeparator(char c);
void GetPathRoot(const char* path, CKWString* root);
// The root of the volume that holds `path`: its mount point on POSIX, else GetPathRoot.
void GetVolumeRoot(const char* path, CKWString* root);
void AppendPathComponent(CKWString* path, const char* name);
void AppendLimited(CKWString* text, const char* suffix, size_t limit);
PathKind ClassifyPath(const char* path);

// The file name and extension: what follows the last separator.
const char* PathFileName(const char* path);
// The extension from the last full stop of the file name on, or "" when none.
const char* PathExtension(const char* path);
// The file name without its extension.
CKWString PathBaseName(const char* path);
// Everything before the file name, the last separator included.
CKWString PathDirectory(const char* path);
