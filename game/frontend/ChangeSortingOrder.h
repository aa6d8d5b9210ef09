#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Gives its renderer a drawing order of the designer's choosing (a decal over the floor it lies on).
class ChangeSortingOrder : public engine::MonoBehaviour {
public:
    void Start() override { Apply(); }
    void OnEnable() override { Apply(); }

    int32_t sortingOrder = 8;

private:
    void Apply();
};

}  // namespace game
