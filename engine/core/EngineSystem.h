#pragma once

namespace engine {

class StateHasher;

// A subsystem that the frame loop drives at fixed points (physics, input, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 1: gather input for the frame.
    virtual void BeginFrame() {}
    // Inside each fixed step, after FixedUpdate: step the simulation and deliver its callbacks.
    virtual void FixedStep(float /*dt*/) {}
    // After Update and LateUpdate, before deferred destruction.
    virtual void LateFrame() {}
    // Step 6: draw (desktop only).
    virtual void Render() {}
    // What the system keeps outside the scene that later frames depend on (the whole-state hash).
    virtual void HashState(StateHasher& /*hasher*/) const {}
    // Lower runs first.
    virtual int Order() const { return 0; }
};

}  // namespace engine
