// The text of a help page for a pop-up: the page's body without its markup.
#pragma once
#include <cstddef>

#include "base/kwstring.h"

// Paragraphs, headings, list items and line breaks become line ends
// ("\r\n", a blank line between paragraphs), runs of white space one blank,
// and the common character references their characters; the title, scripts
// and styles are left out. Characters outside the 8-bit range become '?'.
CKWString HelpPopupText(const char* html, size_t length);
