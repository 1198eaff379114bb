/*
 * Gives the shell a path to look at: an existing file is used as it is, otherwise an empty
 * placeholder is made in a new folder under the temporary folder. If a step of that fails, the
 * path falls back to the given one. The two flags record what was really created, and the
 * destructor removes just that.
 */
#include "shellprobe.h"

#include <windows.h>

#include <cstdio>

#include "base/paths.h"

CKWShellProbe::CKWShellProbe(const char* givenPath) {
    DWORD attributes = GetFileAttributesA(givenPath);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        path = givenPath;
        return;
    }
    char temp[MAX_PATH] = {};
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length > 0 && length < sizeof temp) {
        // If KW0 and KW1 are taken, KW2 is made and the loop ends.
        for (int i = 0; i < KW_PROBE_DIRECTORY_TRIES && !directoryCreated; ++i) {
            char name[16];
            snprintf(name, sizeof name, "%s%d", KW_PROBE_DIRECTORY_PREFIX, i);
            CKWString candidate = temp;
            AppendPathComponent(&candidate, name);
            // Names taken by others (or by an earlier run) are skipped.
            if (CreateDirectoryA(candidate, nullptr)) {
                probeDirectory = candidate;
                directoryCreated = true;
            }
        }
    }
    if (directoryCreated) {
        CKWString placeholder = probeDirectory;
        AppendPathComponent(&placeholder, PathFileName(givenPath));
        HANDLE file = CreateFileA(placeholder, 0, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            fileCreated = true;
            path = placeholder;
        }
    }
    if (!fileCreated) path = givenPath;
}

CKWShellProbe::~CKWShellProbe() {
    // The file goes first, since RemoveDirectoryA removes only an empty folder.
    if (fileCreated) DeleteFileA(path);
    if (directoryCreated) RemoveDirectoryA(probeDirectory);
}
