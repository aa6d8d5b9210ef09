#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/render/Animator.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Plays an animator's "Animate" trigger now and then (a button that pulses to catch the eye).
class WaitAndAnimate : public engine::MonoBehaviour {
public:
    void Start() override;
    // Sets the trigger while the animator's object is shown.
    void Animate();

    engine::Handle<engine::Animator> _animator;
    float waitTime = 0.0f;     // seconds of game time before the first
    float repeateTime = 0.0f;  // seconds between the next ones

private:
    engine::Routine Repeat();
};

}  // namespace game
