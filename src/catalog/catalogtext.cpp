#include "catalogtext.h"

#include <memory>
#include <string>
#include <unordered_map>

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

namespace {
struct TextCache {
    std::unordered_map<int32_t, std::string> dates;  // by year, month and day
    std::string times[24 * 60];                      // by hour and minute; empty: not yet formatted
};
TextCache* g_textCache = nullptr;

std::string DateText(const PlatLocalTime& local) {
    CKWString cut = CutToRoom(PlatFormatDate(local, true).c_str(), 80);
    return std::string(cut.Get(), cut.Length());
}

std::string TimeText(const PlatLocalTime& local) {
    CKWString cut = CutToRoom(PlatFormatTime(local, false).c_str(), 40);
    return std::string(cut.Get(), cut.Length());
}
}

CKWVersionTextCache::CKWVersionTextCache() : outermost_(!g_textCache) {
    if (outermost_) g_textCache = new TextCache;
}

CKWVersionTextCache::~CKWVersionTextCache() {
    if (!outermost_) return;
    delete g_textCache;
    g_textCache = nullptr;
}

CKWString VersionText(const char* name, FileTime time) {
    std::string text;
    text.reserve(512);  // name, separators, date and time: one allocation
    text += name ? name : "";
    text += "  - ";
    PlatLocalTime local = {};
    if (PlatFileTimeToLocal(time, &local) == 0) {
        TextCache* cache = g_textCache;
        int minute = local.hour * 60 + local.minute;
        if (cache && minute >= 0 && minute < 24 * 60) {
            int32_t day = (local.year * 16 + local.month) * 32 + local.day;
            auto date = cache->dates.find(day);
            if (date == cache->dates.end()) date = cache->dates.emplace(day, DateText(local)).first;
            text += date->second;
            text += ", ";
            // A time text is never empty: an empty slot is one not yet formatted.
            std::string& clock = cache->times[minute];
            if (clock.empty()) clock = TimeText(local);
            text += clock;
        } else {
            text += DateText(local);
            text += ", ";
            text += TimeText(local);
        }
    } else {
        text += ", ";
    }
    return CKWString(text.c_str(), text.size());
}
