/*
 * Checks conversion between epoch seconds and calendar fields, the swapping of the process-wide
 * date provider, and the region name worked out from the locale variables. The last two tests
 * touch state that outlives them, so each puts it back before it ends.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

#include "engine/core/DateTime.h"

using engine::DateTime;

TEST(DateTimeTest, EpochSecondsMapToCalendarDates) {
    struct Case {
        int64_t seconds;
        // `dow` counts from Sunday as 0, `doy` from 1 January as 1.
        int y, mo, d, h, mi, s, dow, doy;
    };
    // Second 951782400 is day 11016 exactly. Day 0 was a Thursday (4), and 11016 leaves 5 over
    // whole weeks, so 4 + 5 wraps to 2, a Tuesday. Second -1 needs rounding down, not towards
    // zero, to land in 1969.
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4, 1},
        {951782400, 2000, 2, 29, 0, 0, 0, 2, 60},           // leap day of a year divisible by 400
        {1798070400 + 3661, 2026, 12, 24, 1, 1, 1, 4, 358},  // Christmas Eve 2026, a Thursday
        {-1, 1969, 12, 31, 23, 59, 59, 3, 365},
    };
    for (const Case& c : cases) {
        DateTime t = DateTime::FromEpochSeconds(c.seconds);
        EXPECT_EQ(t.year, c.y) << c.seconds;
        EXPECT_EQ(t.month, c.mo) << c.seconds;
        EXPECT_EQ(t.day, c.d) << c.seconds;
        EXPECT_EQ(t.hour, c.h) << c.seconds;
        EXPECT_EQ(t.minute, c.mi) << c.seconds;
        EXPECT_EQ(t.second, c.s) << c.seconds;
        EXPECT_EQ(t.dayOfWeek, c.dow) << c.seconds;
        EXPECT_EQ(t.dayOfYear, c.doy) << c.seconds;
        // The way back: for -1 the day number must be -1, as -86400 + 86399 = -1.
        EXPECT_EQ(t.DayNumber() * 86400 + t.hour * 3600 + t.minute * 60 + t.second, c.seconds);
    }
    EXPECT_EQ(DateTime::FromEpochSeconds(951782400).ToString(), "2000-02-29 00:00:00");
}

TEST(DateTimeTest, InstalledProviderIsWhatTheGameSees) {
    // Three days after 1 January is the 4th; the 3600 second offset makes local midnight one
    // o'clock.
    auto fixed = std::make_shared<engine::FixedDateTimeProvider>(86400 * 3, 3600, "Italy");
    engine::DateTimeProvider::Install(fixed);
    EXPECT_EQ(engine::DateTimeProvider::Current().NowUtc().day, 4);
    EXPECT_EQ(engine::DateTimeProvider::Current().NowLocal().hour, 1);
    EXPECT_EQ(engine::DateTimeProvider::Current().RegionName(), "Italy");
    fixed->Advance(86400);
    EXPECT_EQ(engine::DateTimeProvider::Current().NowUtc().day, 5);
    // Null brings back a running clock, so the fixed date does not leak into later tests.
    engine::DateTimeProvider::Install(nullptr);
    EXPECT_GT(engine::DateTimeProvider::Current().NowUtc().year, 2000);
}

// The desktop's region: the locale's territory by its English name, LC_ALL before LANG.
TEST(DateTimeTest, TheSystemRegionIsTheLocalesTerritoryInEnglish) {
    struct Case {
        const char* lcAll;  // nullptr: unset
        const char* lang;
        const char* region;
    };
    // An empty LC_ALL gives way to LANG, but "C.UTF-8" there wins and names no region, even beside
    // a German LANG.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "Germany"},
        {nullptr, "en_US.UTF-8", "United States"},
        {nullptr, "pt_br", "Brazil"},
        {nullptr, "sr_RS@latin", "Serbia"},
        {"fr_CA.UTF-8", "de_DE.UTF-8", "Canada"},
        {"", "ja_JP.UTF-8", "Japan"},
        {"C.UTF-8", "de_DE.UTF-8", ""},
        {nullptr, "C", ""},
        {nullptr, "POSIX", ""},
        {nullptr, "en", ""},
        {nullptr, "xx_QQ.UTF-8", ""},
        {nullptr, nullptr, ""},
    };
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedLang = std::getenv("LANG");
    // Copied because setenv and unsetenv may invalidate what getenv returned.
    const std::string keptAll = savedAll ? savedAll : "";
    const std::string keptLang = savedLang ? savedLang : "";
    engine::SystemDateTimeProvider system;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lang ? c.lang : "-"));
        if (c.lcAll) {
            setenv("LC_ALL", c.lcAll, 1);
        } else {
            unsetenv("LC_ALL");
        }
        if (c.lang) {
            setenv("LANG", c.lang, 1);
        } else {
            unsetenv("LANG");
        }
        EXPECT_EQ(system.RegionName(), c.region);
    }
    // The last case leaves both variables unset, so only those that had a value need writing back.
    if (savedAll) setenv("LC_ALL", keptAll.c_str(), 1);
    if (savedLang) setenv("LANG", keptLang.c_str(), 1);
}
