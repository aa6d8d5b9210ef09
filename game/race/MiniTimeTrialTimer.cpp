/*
 * Applies a road timer sheet's seconds to the race time and colours the indicator, both by the
 * page's isPositiveTimer. That flag must be set before the indicator is enabled, as the colour is
 * chosen only then; without a page the sheet counts as negative.
 */
#include "game/race/MiniTimeTrialTimer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/frontend/UIManager.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"

namespace game {

TR_REGISTER_TYPE(MiniTimeTrialTimer, MonoBehaviour) {
    TR_FIELD(img);
    TR_STATE(_sec);
    TR_FIELD(clrPos);
    TR_FIELD(clrNeg);
}

namespace {

bool OnPositiveSheet() {
    const UIManager* screens = UIManager::Instance();
    const InGameUIPage* page = screens ? screens->inGamePage.Get() : nullptr;
    return page && page->isPositiveTimer;
}

}  // namespace

void MiniTimeTrialTimer::OnEnable() {
    Settimer(0.0f);
    if (Image* image = img.Get()) image->color = OnPositiveSheet() ? clrPos : clrNeg;
}

void MiniTimeTrialTimer::Settimer(float value) {
    _sec = value;
    // Adjustments add up: 5 and then 3 on a negative sheet take off 8.
    if (GamePlay* race = GamePlay::Instance())
        race->SetGamePlayTime(race->GamePlayTime() + (OnPositiveSheet() ? value : -value));
}

void MiniTimeTrialTimer::SetActive(bool value) { gameObject()->SetActive(value); }

}  // namespace game
