#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The lock notes of worlds 1 and 2 on the map, hidden once the world has been bought.
class MorePanelText : public engine::MonoBehaviour {
public:
    void OnEnable() override;

    std::vector<engine::Handle<engine::GameObject>> text;  // [0] world 1's note, [1] world 2's
};

}  // namespace game
