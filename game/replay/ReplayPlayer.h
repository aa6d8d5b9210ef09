#pragma once

#include <cstdint>
#include <string>

#include "game/replay/Replay.h"

namespace engine {
class Runtime;
}

namespace game {

// Plays a recording's input back, frame by frame, and checks the state hash at each of its
// checkpoints. While it lives the devices' own input is ignored.
class ReplayPlayer {
public:
    ReplayPlayer(engine::Runtime& runtime, const Replay& replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Before every frame: queues the events recorded for it, puts the screen as it was and gives
    // the window's focus and pause notices again.
    void BeforeFrame();
    // After every frame: compares the hash when the recording has a checkpoint here.
    void AfterFrame();

    uint32_t frame() const { return _frame; }
    bool finished() const { return _frame >= _replay.frames; }
    int32_t checkpointsMatched() const { return _matched; }
    // The first checkpoint whose hash differs; frame 0 while every one so far matched.
    uint32_t firstDifference() const { return _firstDifference; }
    bool diverged() const { return _firstDifference != 0; }
    // Names the first checkpoint that differs and the last that matched; empty when none differs.
    std::string DifferenceMessage() const;

private:
    engine::Runtime& _runtime;
    const Replay& _replay;
    uint32_t _frame = 0;
    size_t _nextEvent = 0;
    size_t _nextScreen = 0;
    size_t _nextNotice = 0;
    size_t _nextCheckpoint = 0;
    int32_t _matched = 0;
    uint32_t _firstDifference = 0;
    uint32_t _lastMatch = 0;
    uint64_t _expected = 0;
    uint64_t _played = 0;
};

}  // namespace game
