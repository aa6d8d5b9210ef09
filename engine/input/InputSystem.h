#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

// Step 1 of every frame: turns what InputFeed queued since the last frame into this frame's
// input. Making one starts from a clean state with the standard actions at their defaults
// (bindings are read from the preference store by Input::LoadBindings, once the profile's store
// is installed); destroying it clears the state again.
class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;
    int Order() const override { return -1000; }
};

}  // namespace engine
