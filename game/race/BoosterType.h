#pragma once

#include <cstdint>

namespace game {

// The booster kinds shown by the booster tiles. A tile only shows whether its booster is
// equipped; no booster changes a run.
enum class BoosterType : int32_t {
    Nitro = 0,
    Shield = 1,
    StartMagnet = 2,
    DoubleCoins = 3,
    ExtraTime = 4,
};

}  // namespace game
