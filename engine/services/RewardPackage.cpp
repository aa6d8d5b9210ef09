/*
 * Keeps claim handlers in subscription order under rising tokens.
 */
#include "engine/services/RewardPackage.h"

#include <algorithm>

namespace engine {

int32_t RewardClaimEvent::Subscribe(Handler handler) {
    int32_t token = _nextToken++;
    _handlers.emplace_back(token, std::move(handler));
    return token;
}

void RewardClaimEvent::Unsubscribe(int32_t token) {
    std::erase_if(_handlers, [token](const auto& h) { return h.first == token; });
}

void RewardClaimEvent::Raise(int32_t index) {
    // A handler may unsubscribe while the event runs.
    auto handlers = _handlers;
    // Runs over the copy: a handler removed meanwhile is still called, one added waits for the
    // next Raise.
    for (auto& h : handlers) h.second(index);
}

}  // namespace engine
