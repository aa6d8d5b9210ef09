#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Plays its object's audio source each time it is enabled, when the player's sounds are on.
class PlaySound : public engine::MonoBehaviour {
public:
    void OnEnable() override;
};

}  // namespace game
