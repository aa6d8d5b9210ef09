#pragma once

#include <cstdint>

namespace game {

// Where a sticker set is laid on a car. Content tags its sticker sets with it; no rule reads it.
enum class DecalType : int32_t {
    AllThree = 0,
    OnlyTop = 1,
    OnlySides = 2,
    Text = 3,
};

}  // namespace game
