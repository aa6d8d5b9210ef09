#pragma once

#include <SDL.h>

namespace desktop {

// Receives every SDL event the desktop loop pumps, after the window has taken its own
// (close, focus, size, F11, F12).
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnEvent(const SDL_Event& event) = 0;
};

}  // namespace desktop
