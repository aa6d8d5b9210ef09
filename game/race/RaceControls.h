#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class InGameUIPage;

// Keyboard and pad play: maps the desktop's actions (steer, throttle, brake, nitro, slow motion,
// camera, pause) onto the very operations the in-race display's buttons call. Only changes are
// passed on, a press when the action starts and a release when it ends, so an on-screen button
// held at the same time is not overridden every frame. The autopilot drives the same actions.
// A hit on the car shakes the pads.
class RaceControls : public engine::MonoBehaviour {
public:
    static constexpr float STEER_DEAD_ZONE = 0.3f;
    static constexpr float HIT_RUMBLE_SECONDS = 0.25f;

    void Update() override;
    // Lets go of what these controls hold on the page.
    void OnDisable() override;

    // The page the actions go to; when none is set, the page on the same object.
    // The player's analog steering: with a pad connected, the stick bound to "Steer" places the
    // car across the lanes in proportion; keys and buttons keep stepping lane by lane.
    static inline bool analogSteering = false;

    engine::Handle<InGameUIPage> page;
    float steerDeadZone = STEER_DEAD_ZONE;  // |Steer| below this steers neither way

private:
    InGameUIPage* Page();
    void ReleaseAll(InGameUIPage* target);
    // How far the strongest stick axis bound to "Steer" is pushed, -1..1 signed by its binding;
    // 0 within the dead zone or without one.
    static float StickSteer();

    bool _left = false;
    bool _right = false;
    bool _up = false;
    bool _down = false;
    bool _nitro = false;
    bool _wasHit = false;  // the car was in its hit slowdown last frame
};

}  // namespace game
