// The help requests of the settings pages and the Delete Versions dialog,
// answered by the help service.
#pragma once
#include <windows.h>

#include "dialogshelp.h"
#include "mainparts.h"

class CKWDialogHelp : public CKWHelpRequests {
public:
    // More Info goes through `topics` (the main window), which remembers that
    // the viewer was opened and tells the user when none could be.
    explicit CKWDialogHelp(CKWHelpService* topics) : topics_(topics) {}

    void ShowHelpTopic(DWORD contextNumber) override;
    void ShowFieldHelp(const HELPINFO* request) override;
    void ShowFieldContextHelp(HWND control, POINT point) override;

private:
    CKWHelpService* topics_;
};
