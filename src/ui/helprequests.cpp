/*
 * Passes dialog help requests on to the help service.
 */
#include "helprequests.h"

#include "help.h"

void CKWDialogHelp::ShowHelpTopic(DWORD contextNumber) {
    HELPINFO request = MoreInfoRequest(contextNumber);
    // Without `topics_` the active window owns the help, and ShowHelp's result is dropped.
    if (topics_) topics_->ShowHelp(&request);
    else ::ShowHelp(GetActiveWindow(), &request);
}

void CKWDialogHelp::ShowFieldHelp(const HELPINFO* request) {
    ::ShowFieldHelp(request);
}

void CKWDialogHelp::ShowFieldContextHelp(HWND control, POINT point) {
    ::ShowFieldContextHelp(control, point);
}
