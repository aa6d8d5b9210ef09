#pragma once

#include <cstdint>
#include <vector>

#include "app/RunTally.h"
#include "engine/math/Vector3.h"
#include "game/race/GameMode.h"
#include "game/replay/Replay.h"

namespace game {
class ReplayRecorder;
}

// The races of a session from the menus, each kept as a replay of its own: the whole session,
// marked with the race and holding its mode, world, car, summary and the car's path.
class MenusRaces {
public:
    // After every recorded frame, after the tally's: a race that began starts the car's path
    // again (and, on the first race, the window's race time limit, as its playback sets it).
    void AfterFrame(const RunTally& tally, game::ReplayRecorder& recorder, double raceSeconds);
    size_t count() const { return _races.size(); }
    // The session's recording as the replay of race `i`.
    game::Replay Replay(size_t i, const game::Replay& session) const;

private:
    struct Race {
        uint32_t start = 0;
        uint32_t end = 0;
        game::GameMode mode = game::GameMode::Single;
        int32_t world = 0;
        int32_t car = 0;
        game::Replay::Summary summary;
        uint32_t trackStart = 0;
        std::vector<engine::Vector3> track;  // the car's path, once the next race began
    };
    static Race Begun();

    std::vector<Race> _races;
    bool _limited = false;
};
