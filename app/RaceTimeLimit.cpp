/*
 * Sums unscaled frame time only while a race is live, then ends the race once through GamePlay.
 */
#include "app/RaceTimeLimit.h"

#include "engine/core/Time.h"
#include "game/race/GamePlay.h"

void RaceTimeLimit::Update() {
    game::GamePlay* gp = game::GamePlay::Instance();
    if (_done || !gp || !gp->GamePlayStarted) return;
    _raced += engine::Time::unscaledDeltaTime();
    if (_raced < seconds) return;
    _done = true;
    gp->FinishGame();
}
