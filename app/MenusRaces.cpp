/*
 * Splits one recorded session into its races. AfterFrame follows the tally and keeps the latest
 * race's figures up to date, and Replay lays those figures over a copy of the whole session.
 */
#include "app/MenusRaces.h"

#include "app/RaceTimeLimit.h"
#include "engine/core/GameObject.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ReplayRecorder.h"

void MenusRaces::AfterFrame(const RunTally& tally, game::ReplayRecorder& recorder, double raceSeconds) {
    if (tally.raceBegan()) {
        // The finished race's path must be copied out before RestartTrack starts the recorder's
        // path again.
        if (!_races.empty()) {
            _races.back().trackStart = recorder.replay().trackStart;
            _races.back().track = recorder.replay().track;
        }
        recorder.RestartTrack();
        _races.push_back(Begun());
        if (raceSeconds > 0.0 && !_limited) {
            _limited = true;
            engine::GameObject::Create("RaceTimeLimit")->AddComponent<RaceTimeLimit>()->seconds = raceSeconds;
        }
    }
    if (_races.empty()) return;
    // Overwritten after each frame, so the entry holds the last state seen before the next race
    // begins.
    _races.back().summary = tally.summary();
    _races.back().start = tally.raceStart();
    _races.back().end = tally.raceEnd();
}

MenusRaces::Race MenusRaces::Begun() {
    Race race;
    const game::GameCore* core = game::GameCore::Instance();
    const game::GamePlay* gamePlay = game::GamePlay::Instance();
    if (core) {
        race.mode = core->gameMode;
        race.world = core->CurrentWorld();
    }
    if (gamePlay)
        for (size_t i = 0; i < gamePlay->playerCars.size(); ++i) {
            const game::PlayerMovement* car = gamePlay->playerCars[i].car.Get();
            if (car && car->gameObject() == gamePlay->carSelectedRef.Get()) race.car = static_cast<int32_t>(i);
        }
    return race;
}

// The index must be below count(); it is not checked here.
game::Replay MenusRaces::Replay(size_t i, const game::Replay& session) const {
    game::Replay replay = session;
    const Race& race = _races[i];
    replay.mode = race.mode;
    replay.world = race.world;
    replay.car = race.car;
    replay.summary = race.summary;
    replay.raceStart = race.start;
    replay.raceEnd = race.end;
    // The last race has no saved path, as the recorder still holds it. Of three races, 0 and 1
    // take their saved paths and 2 keeps the session's.
    if (i + 1 < _races.size()) {
        replay.trackStart = race.trackStart;
        replay.track = race.track;
    }
    return replay;
}
