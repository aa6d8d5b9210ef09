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
    const game::GamePlay* gp = game::GamePlay::Instance();
    if (!gp) return;
    const game::PlayerMovement* car = gp->player.Get();
    const bool live = gp->GamePlayStarted;
    _raced = _raced || live;
    if (live) _summary.raceSeconds += engine::Time::unscaledDeltaTime();
    const bool hit = car && car->IsOnCollisionEffect();
    if (hit && !_wasHit) ++_summary.hits;
    _wasHit = hit;
    _summary.overtakes = gp->nearMissCount();
    _summary.coins = gp->CoinsCollected();
    _summary.health = gp->CarHealth();
    _summary.checkpoints = gp->CheckpointCounter();

    const game::UIManager* ui = game::UIManager::Instance();
    const game::InGameUIPage* display = ui ? ui->inGamePage.Get() : nullptr;
    if (display && live) _summary.distance = static_cast<float>(display->interfaceDistance);
    const game::GameOverPage* results = display ? display->gameOverPage.Get() : nullptr;
    const bool over = _raced && !live && results && results->gameObject()->activeInHierarchy();
    if (over) _summary.score = results->totalScore;
    // A run the window closed before its results is cut short, as a frame cap cuts one.
    _summary.end = static_cast<int32_t>(!over                ? RunEnd::FrameLimit
                                        : gp->CarHealth() <= 0 ? RunEnd::Health
                                                               : RunEnd::Time);
}
