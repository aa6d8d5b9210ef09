#pragma once

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "support/HeadlessFixture.h"

namespace inputtest {

// The headless engine with an input system: feed events, then Frame() makes them the frame's.
class InputTest : public testsupport::HeadlessTest {
protected:
    InputTest() { StartInput(); }
    ~InputTest() override { runtime().RemoveSystem(_system.get()); }

    void Frame() { Frames(1); }
    // A new input system in place of the old one, as at a start of the program.
    void StartInput() {
        if (_system) runtime().RemoveSystem(_system.get());
        _system.reset();
        _system = std::make_unique<engine::InputSystem>();
        runtime().AddSystem(_system.get());
    }

private:
    std::unique_ptr<engine::InputSystem> _system;
};

}  // namespace inputtest
