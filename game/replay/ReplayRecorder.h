#pragma once

#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/EventSystem.h"
#include "game/replay/Replay.h"

namespace engine {
class MicrosecondClock;
class PreferenceStore;
}  // namespace engine

namespace game {

// Records a run as it is played: every event the devices feed (with the frame it is for), the
// state hash every CHECKPOINT_FRAMES frames and the car's position every frame of the race.
// Room for a long run is taken up front, so a frame records without allocating.
class ReplayRecorder final : public engine::InputState::Tap,
                             public engine::Runtime::NoticeTap,
                             public engine::EventSystem::FeedTap,
                             public engine::EngineSystem {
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

    // The UI presses the program itself makes between frames (the menus' presser) are part of
    // the run: its playback makes none of its own. Else only the window's are.
    void RecordProgramPresses(bool record) { _programPresses = record; }

    void OnInputEvent(const engine::InputState::Event& e) override;
    void OnApplicationNotice(bool pause, bool value) override;
    // Only what comes between frames: what the frames feed the UI themselves they feed again.
    void OnPointerEvent(engine::EventSystem::PointerKind kind, int32_t pointerId, engine::Vector2 position,
                        engine::Vector2 scroll) override;
    void OnRouteNow() override;
    void BeginFrame() override { _inFrame = true; }
    int Order() const override { return -1000000; }
    // A new race began on this frame: the car's path starts again from its position now.
    void RestartTrack();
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
    bool _inFrame = false;
    bool _programPresses = false;
};

}  // namespace game
