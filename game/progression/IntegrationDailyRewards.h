#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/MonoBehaviour.h"

namespace game {

// Counts what the daily-reward package hands out under "MY_REWARD_KEY" while enabled, and tells
// Data_Container of each claim. At start it checks today in with the package and, when today's
// bonus is still to be paid, opens the daily bonus page on the current day.
class IntegrationDailyRewards : public engine::MonoBehaviour {
public:
    static constexpr std::string_view MY_REWARD_KEY = "MY_REWARD_KEY";

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnClaimPrize(int32_t day);

private:
    int32_t _token = 0;
};

}  // namespace game
