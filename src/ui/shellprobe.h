// A short-lived placeholder file that lets the shell be asked about a file
// name that does not exist as a file (a moved document, a stored version).
#pragma once
#include "base/kwstring.h"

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
