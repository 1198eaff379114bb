// Texts of catalog items.
#pragma once
#include <cstddef>

#include "../base/kwstring.h"
#include "../platform/platform.h"

// The calendar fields of `seconds` since 1970 on a clock without offset;
// the milliseconds are left as they are.
void CivilFields(int64_t seconds, PlatLocalTime* out);

// The longest beginning of `text` made of whole characters that fits in
// `room` bytes with its NUL.
CKWString CutToRoom(const char* text, size_t room);
// A version's display text: its name, "  - ", then the long date and the time
// of day of `time` in local time.
CKWString VersionText(const char* name, FileTime time);
// The same into `buffer` when it fits in `room` bytes with its NUL; answers its
// length, which is `room` or more when it does not fit.
size_t FormatVersionText(char* buffer, size_t room, const char* name, FileTime time);

// While one lives, VersionText keeps the date and time texts it formatted, for
// reading a whole catalog: its versions share few days and minutes, and the
// locale does not change meanwhile. Nested ones share the outermost.
class CKWVersionTextCache {
public:
    CKWVersionTextCache();
    ~CKWVersionTextCache();
    CKWVersionTextCache(const CKWVersionTextCache&) = delete;
    CKWVersionTextCache& operator=(const CKWVersionTextCache&) = delete;

private:
    bool outermost_;
};
