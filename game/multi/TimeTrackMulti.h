#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Times the player's car in a multi-mode race, on engine frame time.
class TimeTrackMulti : public engine::MonoBehaviour {
public:
    void OnEnable() override { Restart(); }
    void Update() override;
    // From 0 again: the race controller starts the clock at "GO!".
    void Restart();

    // The player's race time, s.
    float Seconds() const { return _seconds; }
    void SetSeconds(float seconds) { _seconds = seconds; }

    float timer = 0.0f;  // s since enabled

private:
    float _seconds = 0.0f;
};

}  // namespace game
