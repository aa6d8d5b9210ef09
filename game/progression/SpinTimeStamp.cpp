/*
 * Turns the free-ticket time into text and back without the C library's time zone functions. Parse
 * tries the UTC form, then the two local forms, and takes a pattern only if it covers the whole
 * text. All three end in Seconds, and the local ones then subtract the offset.
 */
#include "game/progression/SpinTimeStamp.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/core/DateTime.h"

namespace game {

namespace {

int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969
    // with doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool Valid(int y, int mo, int d, int h, int mi, int s) {
    return y >= 1970 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 && mi >= 0 &&
           mi <= 59 && s >= 0 && s <= 60;
}

int64_t Seconds(int y, int mo, int d, int h, int mi, int s) {
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace

std::string SpinTimeStamp::Format(int64_t utcEpochSeconds) {
    engine::DateTime t = engine::DateTime::FromEpochSeconds(utcEpochSeconds);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<int64_t> SpinTimeStamp::Parse(std::string_view text, int64_t utcOffsetSeconds) {
    const std::string s(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    // %n stores the length read only once the whole pattern has matched. A text without the final
    // Z still yields 6 fields, but used stays 0 and the form is refused.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &sec, &used) == 6 &&
        used == static_cast<int>(s.size())) {
        if (!Valid(y, mo, d, h, mi, sec)) return std::nullopt;
        return Seconds(y, mo, d, h, mi, sec);
    }
    used = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) == 6 &&
        used == static_cast<int>(s.size())) {
        if (!Valid(y, mo, d, h, mi, sec)) return std::nullopt;
        // Noon at an offset of 7200 is 10:00 UTC.
        return Seconds(y, mo, d, h, mi, sec) - utcOffsetSeconds;
    }
    char half[3] = {0, 0, 0};
    used = 0;
    if (std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d %2[AMP]%n", &mo, &d, &y, &h, &mi, &sec, half, &used) == 7 &&
        used == static_cast<int>(s.size())) {
        const std::string_view ampm(half);
        if ((ampm != "AM" && ampm != "PM") || h < 1 || h > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 5 PM becomes 17.
        h = h % 12 + (ampm == "PM" ? 12 : 0);
        if (!Valid(y, mo, d, h, mi, sec)) return std::nullopt;
        return Seconds(y, mo, d, h, mi, sec) - utcOffsetSeconds;
    }
    return std::nullopt;
}

}  // namespace game
