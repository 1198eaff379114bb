// The window side of the item commands: message boxes from the string table,
// the shell's verbs, the open and save dialogs and the Delete Versions dialog.
#pragma once
#include <windows.h>

#include <functional>

#include "catalog/catalog.h"
#include "core/itemcommandlogic.h"

class CKWHelpRequests;

class CKWWin32CommandHost : public CKWCommandHost {
public:
    CKWWin32CommandHost(HINSTANCE instance, CKWCatalog& catalog) : instance_(instance), catalog_(catalog) {}
    // The window that owns the boxes and dialogs.
    void SetOwner(HWND owner) { owner_ = owner; }
    void SetHelp(CKWHelpRequests* help) { help_ = help; }

    bool Confirm(int text, int caption) override;
    void Tell(const KWMessage& message) override;
    int32_t RunShellVerb(const char* verb, const char* path) override;
    bool ChooseFile(const KWFileDialog& dialog, CKWString* chosen) override;
    void RunDeleteVersions(KWItem document) override;

    // Stand-ins for the shell and the file dialogs, for tests that must not
    // start other programs; empty: the real ones.
    std::function<int32_t(const char* verb, const char* path)> shellRunner;
    std::function<bool(const KWFileDialog& dialog, CKWString* chosen)> fileChooser;

private:
    HINSTANCE instance_;
    CKWCatalog& catalog_;
    HWND owner_ = nullptr;
    CKWHelpRequests* help_ = nullptr;
};

// The platform's open or save dialog as `dialog` describes it, with room for
// 260 characters; false when cancelled.
bool RunFileDialog(HWND owner, const KWFileDialog& dialog, CKWString* chosen);
