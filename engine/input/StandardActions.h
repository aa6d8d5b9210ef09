#pragma once

namespace engine {

class InputActionMap;

// The desktop's actions and their default controls: arrows or WASD steer, throttle and brake;
// Space nitro; Shift slow motion; C camera; Escape pause; F11 full screen; F12 screenshot. On a
// pad the left stick or d-pad steers, the right and left triggers throttle and brake, South
// (A) is nitro, East (B) slow motion, North (Y) camera and Start pause. In the menus the arrows
// or the d-pad move the focus, Enter or South presses and Escape or East goes back.
struct StandardActions {
    static constexpr const char* STEER = "Steer";  // axis: -1 left .. 1 right
    static constexpr const char* THROTTLE = "Throttle";
    static constexpr const char* BRAKE = "Brake";
    static constexpr const char* NITRO = "Nitro";
    static constexpr const char* SLOW_MOTION = "SlowMotion";
    static constexpr const char* CAMERA = "Camera";
    static constexpr const char* PAUSE = "Pause";
    static constexpr const char* FULL_SCREEN = "FullScreen";
    static constexpr const char* SCREENSHOT = "Screenshot";
    static constexpr const char* UI_LEFT = "UiLeft";
    static constexpr const char* UI_RIGHT = "UiRight";
    static constexpr const char* UI_UP = "UiUp";
    static constexpr const char* UI_DOWN = "UiDown";
    static constexpr const char* SUBMIT = "Submit";
    static constexpr const char* CANCEL = "Cancel";

    static void Define(InputActionMap& map);
};

}  // namespace engine
