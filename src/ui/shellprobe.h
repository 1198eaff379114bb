// A short-lived placeholder file that lets the shell be asked about a file
// name that does not exist as a file (a moved document, a stored version).
#pragma once
#include "base/kwstring.h"

// The placeholder goes into the first free folder of the temporary folder
// named the prefix and a number counted from 0, among this many.
const char KW_PROBE_DIRECTORY_PREFIX[] = "KW";
const int KW_PROBE_DIRECTORY_TRIES = 100;

class CKWShellProbe {
public:
    explicit CKWShellProbe(const char* givenPath);
    ~CKWShellProbe();
    CKWShellProbe(const CKWShellProbe&) = delete;
    CKWShellProbe& operator=(const CKWShellProbe&) = delete;

    // The path to show the shell: the placeholder, or the given path itself.
    const char* GetPath() const { return path; }

    CKWString path;
    bool fileCreated = false;
    CKWString probeDirectory;
    bool directoryCreated = false;
};
