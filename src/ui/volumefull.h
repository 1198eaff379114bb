// The Archive Volume Full dialog (IDD_VOLUME_FULL), shown when the disk that holds
// the archive directory has run full.
#pragma once
#include <windows.h>

#include "base/kwstring.h"
#include "mainparts.h"

struct KWVolumeFullDialog {
    CKWString archivePath;            // its root names the full disk
    CKWHelpService* help = nullptr;   // More Info asks it for the topic
};

// Runs the dialog modally over `owner`; answers IDOK when the user closed it,
// or -1 when it could not be shown.
INT_PTR RunVolumeFullDialog(HINSTANCE instance, HWND owner, const KWVolumeFullDialog& dialog);
