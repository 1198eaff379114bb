// Where the help lives and the viewers that show it: HTML Help for the
// compiled help file, the user's browser for the pages of the help folder.
#pragma once
#include <windows.h>

#include <functional>

#include "base/kwstring.h"

void SetHelpViewerDirectory(const char* directory);
// The compiled help file: the help directory joined with IDS_HELP_FILE.
CKWString CompiledHelpPath();
// A page of the help folder.
CKWString HelpPagePath(const char* page);

// Shows `page` (the contents for null) of the compiled help file; false when
// HTML Help, the HTML engine it draws with or the file is missing, or HTML
// Help refuses. The viewer comes to the front.
bool ShowInHtmlHelp(HWND owner, const char* page);
// Opens `page` of the help folder with the program the shell opens pages with.
bool ShowInBrowser(HWND owner, const char* page);

// Whether HTML Help can show pages: it draws them with the system's HTML
// engine, and where that is missing or switched off (as it can be under
// Wine) its window opens but stays blank. Found out once.
bool HtmlHelpShowsPages();
// Tests decide instead of the probe: 1 it can, 0 it cannot, -1 probe again.
void SetHtmlHelpShowsPages(int answer);

// Hands the page at `path` to the user's browser; true when it was taken.
typedef std::function<bool(HWND owner, const char* path)> KWPageOpener;
// Tests put a recorder in the shell's place; an empty opener restores it.
void SetHelpPageOpener(KWPageOpener opener);
// The text of `page` of the help folder for a pop-up; false when it cannot be read.
bool ReadPopupText(const char* page, CKWString* text);
// Closes the HTML Help windows this process opened.
void CloseHtmlHelp();
