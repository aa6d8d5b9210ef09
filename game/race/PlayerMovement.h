#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The player car's controller. For now it holds what the track reads: the distance driven in
// the run. Driving, input, hits and the end-of-run stop come with the car controller work.
class PlayerMovement : public engine::MonoBehaviour {
public:
    float Distance() const { return distance; }

    float distance = 0.0f;  // m driven in this run
};

}  // namespace game
