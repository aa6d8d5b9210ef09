/*
 * Converts dates to tick counts and back and keeps them as decimal text in PlayerPrefs.
 */
#include "game/track/StoredDate.h"

#include <charconv>

#include "engine/prefs/PlayerPrefs.h"

namespace game {

int64_t StoredDate::Ticks(const engine::DateTime& date) {
    // 1970-01-01 00:00:00.005 gives 621'355'968'000'000'000 + 50'000 ticks.
    return (date.epochSeconds + EPOCH_OFFSET_SECONDS) * TICKS_PER_SECOND + date.millisecond * TICKS_PER_MILLISECOND;
}

engine::DateTime StoredDate::FromTicks(int64_t ticks) {
    if (ticks < 0 || ticks > MAX_TICKS) ticks = 0;
    const int64_t seconds = ticks / TICKS_PER_SECOND;
    // Ticks below a whole millisecond are dropped: 12'345'678 ticks split into 1 second and 234
    // ms.
    const auto millis = static_cast<int>(ticks % TICKS_PER_SECOND / TICKS_PER_MILLISECOND);
    return engine::DateTime::FromEpochSeconds(seconds - EPOCH_OFFSET_SECONDS, millis);
}

void StoredDate::SetUtcDate(std::string_view key, const engine::DateTime& date) {
    engine::PlayerPrefs::SetString(key, std::to_string(Ticks(date)));
}

engine::DateTime StoredDate::GetUtcDate(std::string_view key) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    int64_t ticks = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, ticks);
    // The parse must reach the end of the text, so "12x" is rejected as a whole instead of being
    // read as 12.
    if (text.empty() || ec != std::errc() || ptr != end) return FromTicks(0);
    return FromTicks(ticks);
}

std::string StoredDate::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

}  // namespace game
