// The settings property sheet: Item Settings for the selected category,
// document or version, Global Settings for new document types, and Advanced
// for the archive directory's location.
#pragma once
#include <windows.h>

#include "base/kwstring.h"
#include "catalog/catalog.h"
#include "dialogshelp.h"

// What the sheet needs of the main window object.
class CKWSettingsOwner {
public:
    virtual ~CKWSettingsOwner() {}
    // The archive path as the user set it; empty for the default location.
    virtual CKWString GetConfiguredArchivePath() = 0;
    // A new archive path (empty: the default location); the owner decides
    // whether it means a restart and carries it out after the sheet closes.
    virtual void RequestArchivePathChange(const char* path) = 0;
};

// Runs the sheet modally over `owner` (may be none). `catalog` is none when
// the application runs without a catalog; then only Advanced is shown, and
// Item Settings needs `selected` to be a category, document or version. The
// templates are taken from `instance`. True when OK applied the pages.
bool RunSettingsSheet(HINSTANCE instance, HWND owner, CKWCatalog* catalog, KWItem selected,
                      CKWSettingsOwner* settingsOwner, CKWHelpRequests* help = nullptr);
