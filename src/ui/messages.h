// Message boxes built from the string table.
#pragma once
#include <windows.h>

#include <string>

// A confirmation's box: OK and Cancel, Cancel the default, the warning icon.
const UINT KW_CONFIRM_BOX = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

// Room for a message's text, its terminating zero included.
const int KW_TEXT_ROOM = 1024;

// String `id` of `module`'s table, at most `room` - 1 characters; "" when missing.
std::string LoadText(HINSTANCE module, int id, int room = KW_TEXT_ROOM);

// The generic warning: "The operation could not be completed ..." with one
// OK button, owned by `owner`; returns when the user has closed it.
void ShowOperationFailed(HINSTANCE module, HWND owner);

// A confirmation (KW_CONFIRM_BOX); true only when the user chose OK.
bool AskOkCancel(HINSTANCE module, HWND owner, int textId, int captionId);
bool AskOkCancel(HINSTANCE module, HWND owner, const std::string& text, int captionId);
