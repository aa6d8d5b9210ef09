#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/services/RewardPackage.h"

namespace engine {

// The daily-reward package, kept in the preference store. The current day moves on by one for
// each calendar day (local time) on which the game is checked in, wraps after the last reward,
// and goes back to the first after a day without a check-in. Each calendar day's reward can be
// claimed once, across restarts; a clock set back to an earlier day changes nothing.
class LocalDailyRewards {
public:
    static constexpr std::string_view DAY_KEY = "DAILY_REWARD_DAY";
    static constexpr std::string_view OPENED_KEY = "DAILY_REWARD_OPENED";
    static constexpr std::string_view CLAIMED_KEY = "DAILY_REWARD_CLAIMED";

    static LocalDailyRewards& Instance();

    void SetRewards(std::vector<PackageReward> rewards) { _rewards = std::move(rewards); }
    int RewardCount() const { return static_cast<int>(_rewards.size()); }
    // Records today's opening (written, not flushed) and gives the current day.
    int32_t CheckIn(const DateTime& localNow);
    int32_t CurrentDay() const;
    bool IsClaimable(const DateTime& localNow) const;
    // Marks today claimed (written, not flushed: the caller's save carries it with the payment)
    // and raises the claim event with the current day. False when today was claimed already.
    bool Claim(const DateTime& localNow);
    PackageReward GetReward(int32_t day) const;

    RewardClaimEvent onClaim;

private:
    std::vector<PackageReward> _rewards;
};

}  // namespace engine
