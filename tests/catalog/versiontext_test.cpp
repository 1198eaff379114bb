// The version texts formatted while a cache lives are the plain ones, across
// day, year and daylight-saving boundaries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "catalog/catalogtext.h"

namespace {
const FileTime SECOND = FILETIME_TICKS_PER_SECOND;
const FileTime UNIX_EPOCH = FILETIME_UNIX_EPOCH;

FileTime At(int64_t unixSeconds) { return UNIX_EPOCH + static_cast<FileTime>(unixSeconds) * SECOND; }

std::vector<FileTime> Times() {
    std::vector<FileTime> times = {0, UNIX_EPOCH - SECOND, UNIX_EPOCH, UNIX_EPOCH + 1, At(86399), At(86400)};
    // Around the changes of 2024 in Europe (31 March, 27 October, 01:00 UTC),
    // North America (10 March 07:00, 3 November 06:00 UTC) and Lord Howe
    // Island (half an hour: 6 April 15:00, 5 October 15:30 UTC): every minute
    // of three hours, and the seconds at the change.
    const int64_t changes[] = {1711846800, 1729990800, 1710054000, 1730613600, 1712415600, 1728142200};
    for (int64_t change : changes) {
        for (int64_t m = -90; m <= 90; ++m) times.push_back(At(change + m * 60));
        for (int64_t s = -3; s <= 3; ++s) times.push_back(At(change + s) + 1234567);
    }
    // Every hour of a leap day and the turn of a year, and far times.
    for (int64_t h = -48; h <= 48; ++h) {
        times.push_back(At(1709164800 + h * 3600));  // 2024-02-29
        times.push_back(At(1704067200 + h * 3600 - 1));  // 2024-01-01
    }
    times.push_back(At(951782400));    // 2000-02-29
    times.push_back(At(4102444799));   // 2099-12-31 23:59:59
    times.push_back(At(2147483647));   // 2038-01-19
    return times;
}

void ExpectCachedIsPlain() {
    std::vector<FileTime> times = Times();
    std::vector<std::string> plain;
    for (FileTime t : times) plain.push_back(VersionText("Report.doc", t).Get());
    CKWVersionTextCache cache;
    for (int pass = 0; pass < 2; ++pass)  // the second from the cache's hours and texts
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_EQ(std::string(VersionText("Report.doc", times[i]).Get()), plain[i]) << "time " << times[i];
}

#ifndef _WIN32
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* old = getenv("TZ");
        hadZone_ = old != nullptr;
        if (old) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (hadZone_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string old_;
};
#endif
}

TEST(VersionText, CachedTextsAreThePlainOnes) {
    ExpectCachedIsPlain();
#ifndef _WIN32
    const char* zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                           "CET-1CEST,M3.5.0,M10.5.0/3", "UTC"};
    for (const char* zone : zones) {
        ZoneScope scope(zone);
        SCOPED_TRACE(zone);
        ExpectCachedIsPlain();
    }
#endif
}

TEST(VersionText, FormattedIntoABufferWhenItFits) {
    FileTime t = At(1711846800);
    std::string whole = VersionText("Report.doc", t).Get();
    char buffer[512];
    EXPECT_EQ(FormatVersionText(buffer, sizeof buffer, "Report.doc", t), whole.size());
    EXPECT_EQ(std::string(buffer), whole);
    char small[8];
    EXPECT_EQ(FormatVersionText(small, sizeof small, "Report.doc", t), whole.size());
    std::string longName(600, 'x');
    std::string longText = VersionText(longName.c_str(), t).Get();
    EXPECT_EQ(longText.substr(0, 604), longName + "  - ");
    EXPECT_EQ(longText.size(), whole.size() - 10 + 600);
}
