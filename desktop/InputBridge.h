#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "desktop/EventSink.h"
#include "engine/core/EngineSystem.h"
#include "engine/math/Vector2.h"

namespace desktop {

class Window;

// SDL's events into the engine: keys, mouse and touches to the input feed (positions in screen
// pixels from the bottom-left), pointers to the UI's event system, game controllers through
// SDL's controller mapping, and the rumble the game asks for back out to the pads (after the
// frame's updates, in LateFrame).
class InputBridge final : public EventSink, public engine::EngineSystem {
public:
    explicit InputBridge(Window& window) : _window(window) {}
    ~InputBridge() override;
    InputBridge(const InputBridge&) = delete;
    InputBridge& operator=(const InputBridge&) = delete;

    // Starts SDL's controller support; pads already plugged in arrive as events.
    void Start();
    void OnEvent(const SDL_Event& event) override;
    void LateFrame() override;

    // SDL window coordinates to screen pixels, y up: the drawable may be larger than the window.
    static engine::Vector2 ToScreen(float x, float y, float pixelScale, int drawableHeight);
    // A touch's normalised window position to screen pixels, y up.
    static engine::Vector2 TouchToScreen(float x, float y, int drawableWidth, int drawableHeight);
    // SDL's axis reading as the engine wants it: sticks in -1..1 with y up, triggers in 0..1.
    static float AxisValue(uint8_t sdlAxis, int16_t raw);

    int openPads() const { return static_cast<int>(_pads.size()); }

private:
    struct Pad {
        int32_t instance;
        SDL_GameController* controller;
    };
    struct Finger {
        SDL_FingerID id = 0;
        bool live = false;
    };
    void Opened(int deviceIndex);
    void Closed(int32_t instance);
    // The UI's pointer id of a finger: its slot (0..9); -2 when all slots are taken.
    int32_t FingerPointer(SDL_FingerID id, bool create);
    engine::Vector2 MousePosition(int x, int y) const;

    Window& _window;
    std::vector<Pad> _pads;
    std::array<Finger, 10> _fingers{};
    bool _started = false;
};

}  // namespace desktop
