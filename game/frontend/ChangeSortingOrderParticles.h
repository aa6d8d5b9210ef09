#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Gives its particle system a drawing order of the designer's choosing, once at start.
class ChangeSortingOrderParticles : public engine::MonoBehaviour {
public:
    void Start() override;

    int32_t NewSortingOrder = 0;
};

}  // namespace game
