#pragma once

#include "desktop/FrameStats.h"
#include "engine/core/EngineSystem.h"

namespace desktop {

// Where each frame's time goes, for the benchmarks: the renderer and the UI pass add their own
// parts, two marks around the physics system time the fixed steps, and logic is what is left of
// the runtime's frame. Only the frames after the warm-up are recorded. While recording, the
// renderer waits for the scene's pixels (raster) so that the UI is not billed for them, and for
// the copy of a smaller or multisampled picture into the window (present).
class FramePhases {
public:
    enum Phase : int { LOGIC, PHYSICS, CULLING, DRAW, RASTER, PRESENT, UI, SWAP, PHASE_COUNT };
    static const char* Name(Phase phase);
    static double Now();

    void Add(Phase phase, double seconds) { _frame[phase] += seconds; }
    // `frameSeconds` is the runtime's whole frame (logic, physics, rendering, UI).
    void EndFrame(double frameSeconds, double swapSeconds, bool record);
    const FrameStats& Of(Phase phase) const { return _stats[phase]; }
    bool waitForScene() const { return _waitForScene; }
    void SetWaitForScene(bool on) { _waitForScene = on; }

    // Engine systems that sit just before and just after the physics world.
    class PhysicsMark final : public engine::EngineSystem {
    public:
        PhysicsMark(FramePhases& phases, bool opens) : _phases(phases), _opens(opens) {}
        void FixedStep(float) override;
        int Order() const override { return _opens ? -101 : -99; }

    private:
        FramePhases& _phases;
        bool _opens;
    };
    PhysicsMark& physicsOpen() { return _open; }
    PhysicsMark& physicsClose() { return _close; }

private:
    double _frame[PHASE_COUNT] = {};
    double _physicsStart = 0.0;
    bool _waitForScene = false;
    FrameStats _stats[PHASE_COUNT];
    PhysicsMark _open{*this, true};
    PhysicsMark _close{*this, false};
};

}  // namespace desktop
