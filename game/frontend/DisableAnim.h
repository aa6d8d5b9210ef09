#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Hides its object when the animation playing on it says it has ended (animation events).
class DisableAnim : public engine::MonoBehaviour {
public:
    void EndAnim() { gameObject()->SetActive(false); }
    void EndAnimMission() { gameObject()->SetActive(false); }
};

}  // namespace game
