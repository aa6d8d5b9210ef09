#pragma once

#include <string>
#include <vector>

#include "game/race/Configurations.h"

namespace game {

// Whether the loaded configuration has the world or the bet a race is started with: empty when
// it does, else what it has instead ("the content has worlds 0 to 2", "the content has no bets").
std::string MissingWorld(Configurations& config, int world);
std::string MissingBet(const Configurations& config, int bet);

// What keeps a bet of the configuration from being raced, each with the bet's field it concerns.
struct BetProblem {
    const char* field;
    std::string what;
};
std::vector<BetProblem> BetProblems(const Configurations::WorldBetInfo& bet, size_t worlds);

}  // namespace game
