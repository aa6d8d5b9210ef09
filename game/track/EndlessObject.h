#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A decoration or obstacle of a block, shown only while one of its layers is the block's active
// layer.
class EndlessObject : public engine::MonoBehaviour {
public:
    void OnMove();
    // Whether the object shows for that active layer (-1 hides it).
    bool IsVisibleFor(int activeLayer) const {
        return activeLayer >= 0 && ((static_cast<uint32_t>(layersMask) >> (activeLayer % 32)) & 1u) != 0;
    }

    int32_t layersMask = 0;  // bit k: shown while layer k is active
};

}  // namespace game
