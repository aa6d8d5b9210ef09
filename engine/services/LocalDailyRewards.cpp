/*
 * Tracks a daily reward through three stored numbers: the reward index, the last day checked in
 * and the last day claimed. CheckIn moves the index and should run before Claim, which reports
 * whatever index is current.
 */
#include "engine/services/LocalDailyRewards.h"

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {
constexpr int32_t NEVER = -1;
}

LocalDailyRewards& LocalDailyRewards::Instance() {
    static LocalDailyRewards instance;
    return instance;
}

int32_t LocalDailyRewards::CurrentDay() const {
    int32_t day = PlayerPrefs::GetInt(DAY_KEY, 0);
    int count = RewardCount();
    // An index outside the present reward list reads as 0.
    return count > 0 && day >= 0 && day < count ? day : 0;
}

int32_t LocalDailyRewards::CheckIn(const DateTime& localNow) {
    const auto today = static_cast<int32_t>(localNow.DayNumber());
    const int32_t opened = PlayerPrefs::GetInt(OPENED_KEY, NEVER);
    int32_t day = CurrentDay();
    if (opened == NEVER || today > opened + 1) {
        day = 0;
    } else if (today == opened + 1) {
        // With 7 rewards, index 6 and last opening on day 100, day 101 wraps to 0; index 2 would
        // become 3, but 0 if the next opening were day 102.
        day = RewardCount() > 0 ? (day + 1) % RewardCount() : 0;
    } else {
        return day;  // the same day again, or a clock set back
    }
    PlayerPrefs::SetInt(DAY_KEY, day);
    PlayerPrefs::SetInt(OPENED_KEY, today);
    return day;
}

bool LocalDailyRewards::IsClaimable(const DateTime& localNow) const {
    const auto today = static_cast<int32_t>(localNow.DayNumber());
    const int32_t claimed = PlayerPrefs::GetInt(CLAIMED_KEY, NEVER);
    return RewardCount() > 0 && claimed < today;
}

bool LocalDailyRewards::Claim(const DateTime& localNow) {
    if (!IsClaimable(localNow)) return false;
    PlayerPrefs::SetInt(CLAIMED_KEY, static_cast<int32_t>(localNow.DayNumber()));
    // Raised after the day is stored, so a handler that asks again finds it claimed.
    onClaim.Raise(CurrentDay());
    return true;
}

PackageReward LocalDailyRewards::GetReward(int32_t day) const {
    if (day < 0 || day >= RewardCount()) return {};
    return _rewards[static_cast<size_t>(day)];
}

}  // namespace engine
