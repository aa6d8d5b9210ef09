#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// What a reward package hands out: a unit text ("coins", "tickets") and an amount.
struct PackageReward {
    std::string unit;
    int32_t amount = 0;
};

// Claim events of a reward package: handlers subscribe by a token and are called with the index
// of the claimed reward (a day, or a timed reward's slot).
class RewardClaimEvent {
public:
    using Handler = std::function<void(int32_t)>;
    int32_t Subscribe(Handler handler);
    void Unsubscribe(int32_t token);
    void Raise(int32_t index);
    int SubscriberCount() const { return static_cast<int>(_handlers.size()); }

private:
    std::vector<std::pair<int32_t, Handler>> _handlers;
    int32_t _nextToken = 1;
};

}  // namespace engine
