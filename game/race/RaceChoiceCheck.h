#pragma once

#include <string>

namespace game {

class Configurations;

// Whether the loaded configuration has the world or the bet a race is started with: empty when
// it does, else what it has instead ("the content has worlds 0 to 2", "the content has no bets").
std::string MissingWorld(Configurations& config, int world);
std::string MissingBet(const Configurations& config, int bet);

}  // namespace game
