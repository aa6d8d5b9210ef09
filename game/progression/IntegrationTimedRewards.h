#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"

namespace game {

// Counts what the timed-reward package hands out under "MY_REWARD_KEY" while enabled.
class IntegrationTimedRewards : public engine::MonoBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnClaimPrize(int32_t index);

private:
    int32_t _token = 0;
};

}  // namespace game
