#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks an object (and everything below it) as presentation only: a ghost or a readout of one.
// The whole-state hash leaves it out, so that showing it or not cannot make two equal runs differ.
// It must never feed back into the simulation.
class StateHashExcluded final : public Component {};

}  // namespace engine
