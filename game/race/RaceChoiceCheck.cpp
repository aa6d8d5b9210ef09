#include "game/race/RaceChoiceCheck.h"

#include "game/race/Configurations.h"

namespace game {

std::string MissingWorld(Configurations& config, int world) {
    const int worlds = config.WorldCount();
    if (world >= 0 && world < worlds) return {};
    return "the content has worlds 0 to " + std::to_string(worlds - 1);
}

std::string MissingBet(const Configurations& config, int bet) {
    const auto bets = static_cast<int>(config.bets.size());
    if (bet >= 0 && bet < bets) return {};
    return bets == 0 ? "the content has no bets" : "the content has bets 0 to " + std::to_string(bets - 1);
}

}  // namespace game
