/*
 * Prize kinds, whose numbers index the reward sprites and are stored for unpaid spins.
 */
#pragma once

#include <cstdint>

namespace game {

enum class RewardType : int32_t { Coin = 0, Ticket = 1, Car = 2, Rim = 3 };

}  // namespace game
