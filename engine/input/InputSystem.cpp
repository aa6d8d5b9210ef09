#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/input/StandardActions.h"

namespace engine {

InputSystem::InputSystem() {
    InputState::Get().Reset();
    StandardActions::Define(InputState::Get().actions());
}

InputSystem::~InputSystem() { InputState::Get().Reset(); }

void InputSystem::BeginFrame() {
    // The clock has not stepped yet: the keyboard axes move by the length of the previous frame.
    float dt = std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    InputState::Get().BeginFrame(dt);
}

}  // namespace engine
