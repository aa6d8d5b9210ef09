/*
 * Selects which flag list and fitted index of PlayerCustomizeData a call uses.
 */
#pragma once

#include <cstdint>

namespace game {

enum class CustomiztionType : int32_t {
    Color = 0,
    Sticker = 1,
    Rim = 2,
};

}  // namespace game
