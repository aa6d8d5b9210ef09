#pragma once

#include "game/replay/Replay.h"

// What a replay keeps of a run the player led in a window, counted frame by frame from the live
// game: the recording and its playback both count with it, so the two summaries compare.
class RunTally {
public:
    // After every frame.
    void AfterFrame();
    // The run as the last frame left it.
    const game::Replay::Summary& summary() const { return _summary; }

private:
    game::Replay::Summary _summary;
    bool _wasHit = false;
    bool _raced = false;
};
