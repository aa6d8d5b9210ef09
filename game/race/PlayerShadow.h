#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The car's blob shadow: kept at ground height below the car, turned with the car's yaw only.
// At the best graphics quality the real shadows take over and it hides itself.
class PlayerShadow : public engine::MonoBehaviour {
public:
    static constexpr std::string_view PLAYER_CAR = "PlayerCar";
    static constexpr int BEST_QUALITY = 5;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Sent when the quality level changes, and by traffic and rival resets.
    void ActivateShadow(bool active);

    engine::Handle<engine::GameObject> playerRef;  // the car object; its parent when not set
    float shadowVerticalOffset = -0.5f;            // m
    float terrainHeight = 0.0f;                    // m, the road's height
    engine::Vector3 baseOffset;                    // local position at start
};

}  // namespace game
