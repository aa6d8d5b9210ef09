#pragma once

#include "app/RunTally.h"
#include "game/replay/Replay.h"

// A session from the menus keeps the race it was kept for: its summary is that race's.
class KeptRaceTally {
public:
    explicit KeptRaceTally(const game::Replay& replay) : _replay(replay) {}
    void AfterFrame() {
        _tally.AfterFrame();
        if (_tally.races() > 0 && _tally.raceStart() == _replay.raceStart) _kept = _tally.summary();
    }
    game::Replay::Summary summary() const {
        return _replay.flow == game::Replay::Flow::Menus ? _kept : _tally.summary();
    }

private:
    const game::Replay& _replay;
    RunTally _tally;
    game::Replay::Summary _kept;
};
