#include "app/RunTally.h"

#include "app/RaceRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/frontend/UIManager.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"

void RunTally::AfterFrame() {
    const uint32_t frame = _frames++;
    _began = false;
    const game::GamePlay* gp = game::GamePlay::Instance();
    if (!gp) return;
    const game::PlayerMovement* car = gp->player.Get();
    const bool live = gp->GamePlayStarted;
    const game::UIManager* ui = game::UIManager::Instance();
    const game::InGameUIPage* display = ui ? ui->inGamePage.Get() : nullptr;
    // A continue (or the end of a pause) goes on with its car from the distance it stopped at; a
    // new race has a car of its own and starts from nothing.
    const bool fresh = display && static_cast<float>(display->interfaceDistance) + 1.0f < _summary.distance;
    if (live && !_wasLive && (!_raced || fresh || _car.Get() != car)) {
        _car = engine::Handle<game::PlayerMovement>(const_cast<game::PlayerMovement*>(car));
        _summary = {};
        _wasHit = false;
        _over = false;
        _began = true;
        ++_races;
        _raceStart = frame;
        _raceEnd = 0;
    }
    _wasLive = live;
    _raced = _raced || live;
    if (live) _summary.raceSeconds += engine::Time::unscaledDeltaTime();
    const bool hit = car && car->IsOnCollisionEffect();
    if (hit && !_wasHit) ++_summary.hits;
    _wasHit = hit;
    _summary.overtakes = gp->nearMissCount();
    _summary.coins = gp->CoinsCollected();
    _summary.health = gp->CarHealth();
    _summary.checkpoints = gp->CheckpointCounter();

    if (display && live) _summary.distance = static_cast<float>(display->interfaceDistance);
    const game::GameOverPage* results = display ? display->gameOverPage.Get() : nullptr;
    const bool over = _raced && !live && results && results->gameObject()->activeInHierarchy();
    if (over) _summary.score = results->totalScore;
    if (over && !_over) _raceEnd = frame + 1;
    _over = _over || over;
    // A run the window closed before its results is cut short, as a frame cap cuts one.
    _summary.end = static_cast<int32_t>(!over                ? RunEnd::FrameLimit
                                        : gp->CarHealth() <= 0 ? RunEnd::Health
                                                               : RunEnd::Time);
}
