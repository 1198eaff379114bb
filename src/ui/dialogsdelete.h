// The Delete Versions dialog: the versions of one document, oldest first; the
// chosen ones are deleted, except the newest, which is never deleted alone.
#pragma once
#include <windows.h>

#include "catalog/catalog.h"
#include "dialogshelp.h"

const INT_PTR KW_VERSIONS_PROCESSED = 1;
const INT_PTR KW_VERSIONS_CANCELLED = 2;

// `selected` is the document or one of its versions. Runs the dialog modally
// over `owner` with the template from `instance`; answers 1 when versions were
// processed, 2 when cancelled or when the list could not be built.
INT_PTR RunDeleteVersionsDialog(HINSTANCE instance, HWND owner, CKWCatalog& catalog, KWItem selected,
                                CKWHelpRequests* help = nullptr);
