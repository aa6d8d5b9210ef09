#include "engine/services/LocalTimedRewards.h"

#include <fmt/format.h>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

LocalTimedRewards& LocalTimedRewards::Instance() {
    static LocalTimedRewards instance;
    return instance;
}

std::string LocalTimedRewards::Key(int32_t index) { return fmt::format("TIMED_REWARD_CLAIMED_{}", index); }

bool LocalTimedRewards::IsClaimable(int32_t index, const DateTime& utcNow) const {
    if (index < 0 || index >= SlotCount()) return false;
    const std::string key = Key(index);
    if (!PlayerPrefs::HasKey(key)) return true;
    // Stored as text: the seconds do not fit an integer preference.
    const std::string text = PlayerPrefs::GetString(key);
    char* end = nullptr;
    const long long last = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return true;
    const int64_t waited = utcNow.epochSeconds - last;
    // A clock set back before the last claim waits for the full interval again.
    return waited >= _slots[static_cast<size_t>(index)].intervalSeconds;
}

bool LocalTimedRewards::Claim(int32_t index, const DateTime& utcNow) {
    if (!IsClaimable(index, utcNow)) return false;
    PlayerPrefs::SetString(Key(index), fmt::format("{}", utcNow.epochSeconds));
    onClaim.Raise(index);
    return true;
}

PackageReward LocalTimedRewards::GetReward(int32_t index) const {
    if (index < 0 || index >= SlotCount()) return {};
    return _slots[static_cast<size_t>(index)].reward;
}

}  // namespace engine
