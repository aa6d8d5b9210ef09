/*
 * Converts between epoch seconds and calendar fields with integer arithmetic alone, and supplies
 * the current time and region through one replaceable provider. The system provider reads UTC,
 * then shifts the seconds by the local offset and converts again for local time.
 */
#include "engine/core/DateTime.h"

#include "engine/core/RegionNames.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {

// Civil-from-days and days-from-civil on the proleptic Gregorian calendar.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Counts from 0000-03-01: with years starting in March, the leap day falls last and month
    // lengths follow one formula. Day 0 becomes 719468, giving yoe 369, doy 306, mp 10, hence
    // 1970-01-01.
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Removes leap days before dividing; the last term keeps day 146096 in year 399 instead of
    // 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before.
    y = static_cast<int>(yy + (m <= 2));
}

int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::shared_ptr<DateTimeProvider>& InstalledProvider() {
    static std::shared_ptr<DateTimeProvider> p = std::make_shared<SystemDateTimeProvider>();
    return p;
}

}  // namespace

DateTime DateTime::FromEpochSeconds(int64_t seconds, int millis) {
    DateTime t;
    // Rounds down, so that rem stays within 0..86399: second -1 is day -1 at 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rem = seconds - days * 86400;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = millis;
    // The remainder can be as low as -6; adding 11 (4 + 7) keeps it positive.
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // day 0 was a Thursday (4)
    t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
    t.epochSeconds = seconds;
    return t;
}

int64_t DateTime::DayNumber() const { return DaysFromCivil(year, month, day); }

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

DateTimeProvider& DateTimeProvider::Current() { return *InstalledProvider(); }
void DateTimeProvider::Install(std::shared_ptr<DateTimeProvider> provider) {
    // Null brings the system provider back, so Current() has an object to return.
    InstalledProvider() = provider ? std::move(provider) : std::make_shared<SystemDateTimeProvider>();
}

DateTime SystemDateTimeProvider::NowUtc() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return DateTime::FromEpochSeconds(ms / 1000, static_cast<int>(ms % 1000));
}

DateTime SystemDateTimeProvider::NowLocal() {
    DateTime utc = NowUtc();
    std::time_t t = static_cast<std::time_t>(utc.epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // epochSeconds here includes the offset, so it is not the UTC instant.
    return DateTime::FromEpochSeconds(utc.epochSeconds + local.tm_gmtoff, utc.millisecond);
}

std::string SystemDateTimeProvider::RegionName() {
    // The territory of the locale that is in force ("de_DE.UTF-8" -> "Germany").
    const char* locale = std::getenv("LC_ALL");
    // An empty LC_ALL counts as unset.
    if (!locale || !*locale) locale = std::getenv("LANG");
    return std::string(RegionNameOfCode(LocaleTerritory(locale ? locale : "")));
}

}  // namespace engine
