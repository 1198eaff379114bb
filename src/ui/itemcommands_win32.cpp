/*
 * Carries the requests of the item commands to the platform: message boxes with texts from the
 * string table, shell verbs, and the open and save dialogs. RunShellVerb and ChooseFile use a
 * replacement function when one is set and otherwise go to the platform. Boxes and dialogs appear
 * over the window given to SetOwner.
 */
#include "itemcommands_win32.h"

#include <commdlg.h>
#include <shellapi.h>

#include "base/paths.h"
#include "base/strings.h"
#include "dialogsdelete.h"
#include "messages.h"

bool CKWWin32CommandHost::Confirm(int text, int caption) {
    return MessageBoxA(owner_, KWLoadString(text), KWLoadString(caption), KW_CONFIRM_BOX) == IDOK;
}

void CKWWin32CommandHost::Tell(const KWMessage& message) {
    UINT icon = message.icon == KW_BOX_ERROR ? MB_ICONHAND : MB_ICONEXCLAMATION;
    MessageBoxA(owner_, KWLoadString(message.text), KWLoadString(message.caption), MB_OK | icon);
}

int32_t CKWWin32CommandHost::RunShellVerb(const char* verb, const char* path) {
    if (shellRunner) return shellRunner(verb, path);
    HINSTANCE result = ShellExecuteA(owner_, verb, path, nullptr, nullptr, SW_SHOWNORMAL);
    // The handle is only a number here: above 32 the shell started something, up to 32 it is an
    // error code.
    return static_cast<int32_t>(reinterpret_cast<INT_PTR>(result));
}

bool CKWWin32CommandHost::ChooseFile(const KWFileDialog& dialog, CKWString* chosen) {
    if (fileChooser) return fileChooser(dialog, chosen);
    return RunFileDialog(owner_, dialog, chosen);
}

void CKWWin32CommandHost::RunDeleteVersions(KWItem document) {
    RunDeleteVersionsDialog(instance_, owner_, catalog_, document, help_);
}

bool RunFileDialog(HWND owner, const KWFileDialog& dialog, CKWString* chosen) {
    char file[KW_MAX_PATH] = {};
    // Cuts a longer proposal to fit and always ends it with a zero; the dialog then writes its
    // answer into the same buffer.
    lstrcpynA(file, dialog.fileName, sizeof file);
    OPENFILENAMEA request = {};
    // The size the older platforms know; nothing of the newer fields is used.
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.lpstrFilter = dialog.filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = dialog.folder.IsEmpty() ? nullptr : dialog.folder.Get();
    request.lpstrTitle = KWLoadString(dialog.title);
    request.lpstrDefExt = dialog.defaultExtension.IsEmpty() ? nullptr : dialog.defaultExtension.Get();
    request.Flags = OFN_HIDEREADONLY | (dialog.save ? OFN_OVERWRITEPROMPT : 0);
    BOOL ok = dialog.save ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
    // Cancelling and a failing dialog both end here, and `chosen` keeps its old value.
    if (!ok) return false;
    *chosen = file;
    return true;
}
