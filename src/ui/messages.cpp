/*
 * Builds message boxes from numbered strings: LoadText reads a string of the module's table into a
 * buffer, and the other functions hand such strings to MessageBoxA as text and caption, returning
 * once the box is closed.
 */
#include "messages.h"

#include <vector>

#include "resources/kwstrings.h"

namespace {
const int CAPTION_ROOM = 80;
}

std::string LoadText(HINSTANCE module, int id, int room) {
    std::vector<char> buffer(static_cast<size_t>(room), '\0');
    int n = LoadStringA(module, static_cast<UINT>(id), buffer.data(), room);
    // LoadStringA counts the characters without the terminating zero; a missing string gives 0 and
    // thus an empty result.
    return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

void ShowOperationFailed(HINSTANCE module, HWND owner) {
    std::string caption = LoadText(module, IDS_OPERATION_FAILED_CAPTION, CAPTION_ROOM);
    std::string text = LoadText(module, IDS_OPERATION_FAILED, KW_TEXT_ROOM);
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool AskOkCancel(HINSTANCE module, HWND owner, int textId, int captionId) {
    return AskOkCancel(module, owner, LoadText(module, textId, KW_TEXT_ROOM), captionId);
}

bool AskOkCancel(HINSTANCE module, HWND owner, const std::string& text, int captionId) {
    std::string caption = LoadText(module, captionId, CAPTION_ROOM);
    return MessageBoxA(owner, text.c_str(), caption.c_str(), KW_CONFIRM_BOX) == IDOK;
}
