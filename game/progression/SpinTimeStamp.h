#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The free-ticket clock's text under "TIMER_KEY". Written as ISO 8601 in UTC
// ("2024-05-01T12:00:00Z"), so that it reads the same whatever the device's language; older
// profiles hold the device's culture form ("5/1/2024 12:00:00 PM", or "2024-05-01 12:00:00"),
// which is local time and is still read.
struct SpinTimeStamp {
    static std::string Format(int64_t utcEpochSeconds);
    // The UTC seconds the text stands for; none when it is not a date and time.
    // utcOffsetSeconds: local time minus UTC, for the culture forms.
    static std::optional<int64_t> Parse(std::string_view text, int64_t utcOffsetSeconds);
};

}  // namespace game
