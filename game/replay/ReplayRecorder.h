#pragma once

#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "game/replay/Replay.h"

namespace engine {
class MicrosecondClock;
class PreferenceStore;
}  // namespace engine

namespace game {

// Records a run as it is played: every event the devices feed (with the frame it is for), the
// state hash every CHECKPOINT_FRAMES frames and the car's position every frame of the race.
// Room for a long run is taken up front, so a frame records without allocating.
class ReplayRecorder final : public engine::InputState::Tap, public engine::Runtime::NoticeTap {
public:
    static constexpr uint32_t CHECKPOINT_FRAMES = 60;

    // `start` holds the settings the run starts with; the profile is copied from `profile` now,
    // before anything in the run changes it. Listens to the input from here on.
    ReplayRecorder(engine::Runtime& runtime, Replay start, const engine::PreferenceStore& profile);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // A run on the window's clock: each frame's step is recorded too.
    void RecordStepsOf(const engine::MicrosecondClock* clock) { _clock = clock; }

    void OnInputEvent(const engine::InputState::Event& e) override;
    void OnApplicationNotice(bool pause, bool value) override;
    // After every frame of the run.
    void AfterFrame();
    // The finished recording; the summary is the caller's to fill.
    Replay& replay() { return _replay; }

    // The race car's position, when a race is live.
    static bool LiveCarPosition(engine::Vector3& out);

private:
    engine::Runtime& _runtime;
    Replay _replay;
    const engine::MicrosecondClock* _clock = nullptr;
    bool _tracking = false;
};

}  // namespace game
