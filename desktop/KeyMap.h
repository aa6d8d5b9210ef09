#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"

namespace desktop {

// SDL's keys and mouse buttons in the engine's codes.
class KeyMap {
public:
    // KeyCode::None for a key the engine does not name.
    static engine::KeyCode FromSdl(SDL_Keycode key);
    // SDL's button numbers (1 left, 2 middle, 3 right, 4 and 5 the side buttons) as the engine's
    // 0 left, 1 right, 2 middle, 3, 4; -1 for others.
    static int MouseButton(uint8_t sdlButton);
};

}  // namespace desktop
