#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One upgrade bar of a player's panel on the match screen: the stat's icon and its level.
class UIPlayerBarMult : public engine::MonoBehaviour {
public:
    static constexpr float MAX_LEVEL = 10.0f;

    void SetProgress(int32_t level, engine::Sprite* sprite);

    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> bar;  // filled to level / 10
};

}  // namespace game
