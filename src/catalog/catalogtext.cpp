#include "catalogtext.h"

#include <string>

CKWString CutToRoom(const char* text, size_t room) {
    if (!text || room == 0) return CKWString();
    const char* end = text;
    while (*end) {
        const char* next = PlatCharNext(end);
        if (static_cast<size_t>(next - text) > room - 1) break;
        end = next;
    }
    return CKWString(text, static_cast<size_t>(end - text));
}

CKWString VersionText(const char* name, FileTime time) {
    CKWString text(name);
    text += "  - ";
    PlatLocalTime local = {};
    if (PlatFileTimeToLocal(time, &local) == 0) {
        text += CutToRoom(PlatFormatDate(local, true).c_str(), 80);
        text += ", ";
        text += CutToRoom(PlatFormatTime(local, false).c_str(), 40);
    } else {
        text += ", ";
    }
    return text;
}
