#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One rim set of a car preview: its first four children are the wheels.
class Item : public engine::MonoBehaviour {
public:
    void SetActive(bool s) { gameObject()->SetActive(s); }
    // Lets the wheels spin with a car (a preview dressed as a racing car).
    void AddPlayerRot();
};

}  // namespace game
