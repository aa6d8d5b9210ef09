#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips what is drawn below its object to its rect on screen, and the pointer with it: a
// scroll list's rows outside its viewport can be neither seen nor pressed.
class RectMask2D final : public Behaviour {};

}  // namespace engine
