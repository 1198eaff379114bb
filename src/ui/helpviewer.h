// Where the help lives and the viewers that show it: HTML Help for the
// compiled help file, the user's browser for the pages of the help folder.
#pragma once
#include <windows.h>

#include "base/kwstring.h"

void SetHelpViewerDirectory(const char* directory);
// The compiled help file: the help directory joined with string 37.
CKWString CompiledHelpPath();
// A page of the help folder.
CKWString HelpPagePath(const char* page);

// Shows `page` (the contents for null) of the compiled help file; false when
// HTML Help or the file is missing, or HTML Help refuses.
bool ShowInHtmlHelp(HWND owner, const char* page);
// Opens `page` of the help folder with the program the shell opens pages with.
bool ShowInBrowser(HWND owner, const char* page);
// The text of `page` of the help folder for a pop-up; false when it cannot be read.
bool ReadPopupText(const char* page, CKWString* text);
// Closes the HTML Help windows this process opened.
void CloseHtmlHelp();
