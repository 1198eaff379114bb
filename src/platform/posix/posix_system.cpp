// Time, text and process services on POSIX. Narrow text is UTF-8; bytes that
// are not UTF-8 travel as U+DC00..U+DCFF so that any name survives a round trip.
#include "posix_internal.h"
#include "../errortext.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {
// Gives the length, 1 to 4, of the well-formed sequence at p, or 0 with *cp left unset. Reading
// stops at the first byte that is not a continuation, so a terminating NUL bounds it; text without
// one needs padding, as PlatIsNarrowText does.
size_t Utf8SequenceLength(const unsigned char* p, char32_t* cp) {
    unsigned char c = p[0];
    size_t len;
    char32_t v;
    if (c < 0x80) { *cp = c; return 1; }
    if (c >= 0xC2 && c <= 0xDF) { len = 2; v = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; v = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; v = c & 0x07; }
    else return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused. ED B2 80 would decode to
    // U+DC80, the same unit that stands for a raw byte 0x80, and the round trip would then lose
    // bytes.
    if ((len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    *cp = v;
    return len;
}
}

FileTime PlatCurrentFileTime() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return FILETIME_UNIX_EPOCH + static_cast<uint64_t>(ts.tv_sec) * FILETIME_TICKS_PER_SECOND + ts.tv_nsec / 100;
}

// Times before 1970 are refused because the unsigned subtraction below would wrap to a huge value.
ErrCode PlatFileTimeToLocal(FileTime utc, PlatLocalTime* out) {
    if (utc < FILETIME_UNIX_EPOCH) return ERR_INVALID_PARAMETER;
    uint64_t rel = utc - FILETIME_UNIX_EPOCH;
    time_t secs = static_cast<time_t>(rel / FILETIME_TICKS_PER_SECOND);
    struct tm tm;
    if (!localtime_r(&secs, &tm)) return ERR_INVALID_PARAMETER;
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->dayOfWeek = tm.tm_wday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->milliseconds = static_cast<int>((rel / (FILETIME_TICKS_PER_SECOND / 1000)) % 1000);
    return 0;
}

// The weekday is copied as given, not worked out from the date, so the long date prints whatever
// dayOfWeek holds.
static struct tm ToTm(const PlatLocalTime& t) {
    struct tm tm = {};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_wday = t.dayOfWeek;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return tm;
}

std::string PlatFormatDate(const PlatLocalTime& t, bool longFormat) {
    struct tm tm = ToTm(t);
    char buf[128];
    // strftime returns 0 when the text does not fit, which yields an empty string. Day and month
    // names follow the process locale.
    size_t n = strftime(buf, sizeof buf, longFormat ? "%A, %B %d, %Y" : "%m/%d/%Y", &tm);
    return std::string(buf, n);
}

std::string PlatFormatTime(const PlatLocalTime& t, bool withSeconds) {
    struct tm tm = ToTm(t);
    char buf[64];
    size_t n = strftime(buf, sizeof buf, withSeconds ? "%H:%M:%S" : "%H:%M", &tm);
    return std::string(buf, n);
}

// Milliseconds on a clock that setting the system time does not move. The value wraps after about
// 49.7 days, so compare ticks by unsigned subtraction.
uint32_t PlatTickCount() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

std::u16string PlatNarrowToWide(const char* text) {
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        char32_t cp;
        size_t len = Utf8SequenceLength(p, &cp);
        if (len == 0) {
            // ASCII always decodes, so *p is at least 0x80 here: a stray 0xE9 becomes U+DCE9. Only
            // this byte is skipped, and decoding resumes at the next one.
            out += static_cast<char16_t>(0xDC00 + *p);
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        p += len;
    }
    return out;
}

// Stops at `length` units or at the first NUL, whichever comes first.
std::string PlatWideToNarrow(const char16_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length && text[i]; ++i) {
        char32_t cp = text[i];
        // Pairs must be tested before escapes, since a low half may lie in the escape range: D83D
        // DC80 is U+1F480, not a raw byte 0x80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
            out += static_cast<char>(cp - 0xDC00);  // an escaped raw byte
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate that is neither paired nor an escape has no UTF-8 form and becomes the
            // replacement character.
            cp = 0xFFFD;
        }
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Stays put at the terminator and steps one byte over a malformed sequence, so loops always
// advance until the end.
const char* PlatCharNext(const char* p) {
    if (!*p) return p;
    char32_t cp;
    size_t len = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p), &cp);
    return p + (len ? len : 1);
}

bool PlatIsNarrowText(const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    unsigned char tail[4];
    while (p < end) {
        char32_t cp;
        size_t len;
        if (end - p >= 4) {
            len = Utf8SequenceLength(p, &cp);
        } else {
            // The sequence reader looks up to three bytes ahead.
            memset(tail, 0xFF, sizeof tail);
            // The 0xFF padding is no continuation byte, so a cut-off sequence such as E2 82 at the
            // end yields 0 and the text is refused.
            memcpy(tail, p, static_cast<size_t>(end - p));
            len = Utf8SequenceLength(tail, &cp);
            if (len > static_cast<size_t>(end - p)) return false;
        }
        if (len == 0) return false;
        p += len;
    }
    return true;
}

// POSIX streams make no difference between text and binary, so there is nothing to switch.
void PlatSetBinaryStdout() {}

const char* PlatCharPrev(const char* start, const char* p) {
    if (p <= start) return start;
    const char* q = p - 1;
    // Step back over continuation bytes only when they form one whole character.
    const char* lead = q;
    while (lead > start && lead > p - 4 && (static_cast<unsigned char>(*lead) & 0xC0) == 0x80) --lead;
    // The candidate counts only if its character ends exactly at p. After C3 A9 this returns the
    // C3; for 'a' followed by a stray 80 it fails, and only the 80 is stepped over.
    if (lead != q && PlatCharNext(lead) == p) return lead;
    return q;
}

// No boxes here; but a write past the file-size limit must fail (EFBIG, disk
// full) rather than kill the process with its files half written.
void PlatSuppressErrorBoxes() { signal(SIGXFSZ, SIG_IGN); }

std::string PlatErrorText(ErrCode code) { return ErrorTextFromTable(code); }

// A fixed answer, whatever system is running.
void PlatGetVersion(int* family, int* major) {
    *family = PLAT_FAMILY_NT;
    *major = 4;
}

// Folds single bytes, so in UTF-8 accented letters that differ only in case compare as different.
int PlatCompareNoCase(const char* a, const char* b) { return strcasecmp(a, b); }
