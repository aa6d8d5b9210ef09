#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// UTC dates kept in the preference store as their tick count (100 ns since 0001-01-01 00:00), a
// decimal text.
class StoredDate {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    // Seconds from 0001-01-01 to 1970-01-01.
    static constexpr int64_t EPOCH_OFFSET_SECONDS = 62'135'596'800;
    // 9999-12-31 23:59:59.9999999, the last tick there is.
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;

    static int64_t Ticks(const engine::DateTime& date);
    // Outside 0..MAX_TICKS gives the date with 0 ticks.
    static engine::DateTime FromTicks(int64_t ticks);

    static void SetUtcDate(std::string_view key, const engine::DateTime& date);
    // The date with 0 ticks when the key is missing, empty or holds no valid tick count.
    static engine::DateTime GetUtcDate(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
};

}  // namespace game
