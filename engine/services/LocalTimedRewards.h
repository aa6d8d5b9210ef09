#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/services/RewardPackage.h"

namespace engine {

// The timed-reward package: each slot's reward can be claimed once its interval has passed since
// its last claim (the first claim at once). Claim times are kept in the preference store, UTC.
class LocalTimedRewards {
public:
    struct Slot {
        PackageReward reward;
        int64_t intervalSeconds = 0;
    };

    static LocalTimedRewards& Instance();

    void SetSlots(std::vector<Slot> slots) { _slots = std::move(slots); }
    int SlotCount() const { return static_cast<int>(_slots.size()); }
    bool IsClaimable(int32_t index, const DateTime& utcNow) const;
    // Written, not flushed; raises the claim event with the index. False when not yet due.
    bool Claim(int32_t index, const DateTime& utcNow);
    PackageReward GetReward(int32_t index) const;

    RewardClaimEvent onClaim;

private:
    static std::string Key(int32_t index);
    std::vector<Slot> _slots;
};

}  // namespace engine
