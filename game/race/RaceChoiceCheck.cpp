/*
 * Checks a chosen world or bet index, and a bet's own values, against the loaded configuration,
 * and words each failure as text that can be shown.
 */
#include "game/race/RaceChoiceCheck.h"

#include <fmt/format.h>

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

std::vector<BetProblem> BetProblems(const Configurations::WorldBetInfo& bet, size_t worlds) {
    // The tests below are independent, so one bet can yield up to three entries; an empty list
    // means that none of them failed.
    std::vector<BetProblem> problems;
    if (bet.worldId < 0 || static_cast<size_t>(bet.worldId) >= worlds)
        problems.push_back({"worldId", fmt::format("no world {}: there are {}", bet.worldId, worlds)});
    if (bet.distance <= 0) problems.push_back({"distance", "a bet's race needs a distance above 0"});
    if (bet.betPrice < 0) problems.push_back({"betPrice", "a stake cannot be negative"});
    return problems;
}

}  // namespace game
