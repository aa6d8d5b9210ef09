#pragma once

#include "engine/core/Handle.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/Replay.h"

// What a replay keeps of a run the player led in a window, counted frame by frame from the live
// game: the recording and its playback both count with it, so the two summaries compare.
class RunTally {
public:
    // After every frame.
    void AfterFrame();
    // The race as the last frame left it: the latest race of the run.
    const game::Replay::Summary& summary() const { return _summary; }
    // A race began on the last frame: the first, or one that starts its distance again (a
    // restart, or a race started again from the menus); a bought continue goes on with its race.
    bool raceBegan() const { return _began; }
    int32_t races() const { return _races; }
    // Frames counted from the run's first: the latest race's first live frame, and the frame its
    // results showed (0 while they have not).
    uint32_t raceStart() const { return _raceStart; }
    uint32_t raceEnd() const { return _raceEnd; }

private:
    game::Replay::Summary _summary;
    engine::Handle<game::PlayerMovement> _car;  // the latest race's
    bool _wasHit = false;
    bool _raced = false;
    bool _wasLive = false;
    bool _over = false;
    bool _began = false;
    int32_t _races = 0;
    uint32_t _frames = 0;
    uint32_t _raceStart = 0;
    uint32_t _raceEnd = 0;
};
