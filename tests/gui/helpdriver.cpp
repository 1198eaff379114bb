#include "helpdriver.h"

namespace {
BOOL CALLBACK FirstStatic(HWND child, LPARAM param) {
    std::string* text = reinterpret_cast<std::string*>(param);
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0 && !WindowText(child).empty()) {
        *text = WindowText(child);
        return FALSE;
    }
    return TRUE;
}
}

std::string StaticText(HWND dialog) {
    std::string text;
    EnumChildWindows(dialog, FirstStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string TestProgramFolder() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}
