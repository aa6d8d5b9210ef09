#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Times how long the sign it sits in stays visible and adds that time to the in-race display's
// wrong-lane or high-speed total when the sign goes away.
class MiniTimer : public engine::MonoBehaviour {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    float Seconds() const { return _sec; }
    // Also shows the value, with two decimals.
    void SetSeconds(float value);

    bool highSpeed = false;  // feeds timeHighSpeed when set, timeWrongLane otherwise
    engine::Handle<engine::Text> timerText;
    float timer = 0.0f;  // s of scaled time since enabled
    float _sec = 0.0f;   // s shown
};

}  // namespace game
