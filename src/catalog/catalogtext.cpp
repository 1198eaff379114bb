#include "catalogtext.h"

#include <climits>
#include <cstdint>
#include <cstring>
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

void CivilFields(int64_t seconds, PlatLocalTime* out) {
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t rest = seconds - days * 86400;
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    out->year = static_cast<int>(yoe + era * 400 + (m <= 2));
    out->month = static_cast<int>(m);
    out->day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out->dayOfWeek = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
    out->hour = static_cast<int>(rest / 3600);
    out->minute = static_cast<int>(rest / 60 % 60);
    out->second = static_cast<int>(rest % 60);
}

namespace {
const size_t DATE_TEXT_ROOM = 80;  // the date and the time of a version text, each cut to its room
const size_t TIME_TEXT_ROOM = 40;
const int64_t NO_OFFSET = INT64_MIN;  // the hour holds a change of the local offset

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The local fields as seconds since 1970 on a clock without offset.
int64_t CivilSeconds(const PlatLocalTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

struct TextCache {
    std::unordered_map<int32_t, std::string> dates;  // by year, month and day
    std::string times[24 * 60];                      // by hour and minute; empty: not yet formatted
    std::unordered_map<int64_t, int64_t> offsets;    // by hour since 1970 (UTC): local minus UTC seconds
    // The last hour and day asked for: a document's versions are mostly near each other.
    int64_t lastHour = -1;
    int64_t lastOffset = 0;
    int32_t lastDay = -1;
    const std::string* lastDate = nullptr;
};
// The cache of the outermost living CKWVersionTextCache. Process-wide, as
// VersionText is reached from every list and dialog that shows versions, far
// below the reader of a whole catalog that opens the cache.
TextCache* g_textCache = nullptr;

// Local minus UTC seconds throughout the hour, when the same at both its ends
// (no zone changes its offset twice within an hour).
int64_t HourOffset(int64_t hour) {
    FileTime start = FILETIME_UNIX_EPOCH + static_cast<FileTime>(hour) * 3600 * FILETIME_TICKS_PER_SECOND;
    PlatLocalTime first = {}, last = {};
    if (PlatFileTimeToLocal(start, &first) != 0 || PlatFileTimeToLocal(start + 3599 * FILETIME_TICKS_PER_SECOND, &last) != 0)
        return NO_OFFSET;
    int64_t offset = CivilSeconds(first) - hour * 3600;
    return CivilSeconds(last) - (hour * 3600 + 3599) == offset ? offset : NO_OFFSET;
}

// PlatFileTimeToLocal, with one conversion per hour of UTC while a cache lives.
ErrCode LocalTime(FileTime time, PlatLocalTime* out) {
    TextCache* cache = g_textCache;
    if (!cache || time < FILETIME_UNIX_EPOCH) return PlatFileTimeToLocal(time, out);
    FileTime since = time - FILETIME_UNIX_EPOCH;
    int64_t seconds = static_cast<int64_t>(since / FILETIME_TICKS_PER_SECOND);
    int64_t hour = seconds / 3600;
    if (hour != cache->lastHour) {
        auto found = cache->offsets.find(hour);
        if (found == cache->offsets.end()) found = cache->offsets.emplace(hour, HourOffset(hour)).first;
        cache->lastHour = hour;
        cache->lastOffset = found->second;
    }
    if (cache->lastOffset == NO_OFFSET) return PlatFileTimeToLocal(time, out);
    CivilFields(seconds + cache->lastOffset, out);
    out->milliseconds = static_cast<int>(since / (FILETIME_TICKS_PER_SECOND / 1000) % 1000);
    return 0;
}

std::string DateText(const PlatLocalTime& local) {
    CKWString cut = CutToRoom(PlatFormatDate(local, true).c_str(), DATE_TEXT_ROOM);
    return std::string(cut.Get(), cut.Length());
}

std::string TimeText(const PlatLocalTime& local) {
    CKWString cut = CutToRoom(PlatFormatTime(local, false).c_str(), TIME_TEXT_ROOM);
    return std::string(cut.Get(), cut.Length());
}

// Appends to a caller's buffer, counting what would not fit.
class Appender {
public:
    Appender(char* buffer, size_t room) : buffer_(buffer), room_(room) {}
    void Put(const char* text, size_t length) {
        if (length_ + length < room_) memcpy(buffer_ + length_, text, length);
        length_ += length;
    }
    void Put(const char* text) { Put(text, strlen(text)); }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    size_t Finish() {
        if (length_ < room_) buffer_[length_] = '\0';
        return length_;
    }

private:
    char* const buffer_;
    const size_t room_;
    size_t length_ = 0;
};
}

CKWVersionTextCache::CKWVersionTextCache() : outermost_(!g_textCache) {
    if (outermost_) g_textCache = new TextCache;
}

CKWVersionTextCache::~CKWVersionTextCache() {
    if (!outermost_) return;
    delete g_textCache;
    g_textCache = nullptr;
}

size_t FormatVersionText(char* buffer, size_t room, const char* name, FileTime time) {
    Appender text(buffer, room);
    text.Put(name ? name : "");
    text.Put("  - ");
    PlatLocalTime local = {};
    if (LocalTime(time, &local) == 0) {
        TextCache* cache = g_textCache;
        int minute = local.hour * 60 + local.minute;
        if (cache && minute >= 0 && minute < 24 * 60) {
            int32_t day = (local.year * 16 + local.month) * 32 + local.day;
            if (day != cache->lastDay || !cache->lastDate) {
                auto date = cache->dates.find(day);
                if (date == cache->dates.end()) date = cache->dates.emplace(day, DateText(local)).first;
                cache->lastDay = day;
                cache->lastDate = &date->second;
            }
            text.Put(*cache->lastDate);
            text.Put(", ");
            // A time text is never empty: an empty slot is one not yet formatted.
            std::string& clock = cache->times[minute];
            if (clock.empty()) clock = TimeText(local);
            text.Put(clock);
        } else {
            text.Put(DateText(local));
            text.Put(", ");
            text.Put(TimeText(local));
        }
    } else {
        text.Put(", ");
    }
    return text.Finish();
}

CKWString VersionText(const char* name, FileTime time) {
    char buffer[512];
    size_t length = FormatVersionText(buffer, sizeof buffer, name, time);
    if (length < sizeof buffer) return CKWString(buffer, length);
    std::string big(length + 1, '\0');
    FormatVersionText(&big[0], big.size(), name, time);
    return CKWString(big.c_str(), length);
}
