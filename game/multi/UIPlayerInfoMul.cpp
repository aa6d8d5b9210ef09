/*
 * Fills one player's panel with a race time, upgrade bars and the outcome. Refresh takes the
 * levels from the profile and Dummy draws random ones; both get their icons through UpgradeIcon.
 * Handles are checked before use, so a panel with parts left unset still shows the others.
 */
#include "game/multi/UIPlayerInfoMul.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "game/frontend/UIManager.h"
#include "game/multi/UIPlayerBarMult.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/GameCore.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(UIPlayerInfoMul, MonoBehaviour) {
    TR_FIELD(pNameText);
    TR_FIELD(pCountryText);
    TR_FIELD(pLevelText);
    TR_FIELD(worldText);
    TR_FIELD(multiTimeText);
    TR_FIELD(playerImg);
    TR_FIELD(playerUpgradeData);
    TR_FIELD(winnerScreen);
    TR_FIELD(winnderObj);
    TR_STATE(_timeReached);
}

void UIPlayerInfoMul::SettimeReached(float seconds) {
    // Stored apart from the label, so timeReached() works on a panel without a time text.
    _timeReached = seconds;
    if (Text* text = multiTimeText.Get()) text->SetText(GameUtils::MMSSFF(seconds));
}

engine::Sprite* UIPlayerInfoMul::UpgradeIcon(size_t stat) {
    UIGaragePage* garage = UIManager::GaragePage();
    CarCustomizeManager* customize = garage ? garage->carCustomize.Get() : nullptr;
    // Without a garage page, its customize manager or an icon for this stat the result is null;
    // the bar still gets its level.
    if (!customize || stat >= customize->upgradeIcon.size()) return nullptr;
    return customize->upgradeIcon[stat].Get();
}

void UIPlayerInfoMul::Refresh() {
    const GameCore* core = GameCore::Instance();
    const GameObject* selected = core ? core->selectedCar.Get() : nullptr;
    const PlayerMovement* car = selected ? selected->GetComponent<PlayerMovement>() : nullptr;
    // With no selected car the bars keep what they last showed.
    if (!car) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // The bar's index is also the stat's index in the profile and in upgradeIcon, so all three
    // must keep the same order.
    for (size_t i = 0; i < playerUpgradeData.size(); ++i)
        if (UIPlayerBarMult* bar = playerUpgradeData[i].Get())
            bar->SetProgress(profile.GetCarUpgradeValue(car->customizationData.carId, static_cast<int32_t>(i)), UpgradeIcon(i));
}

void UIPlayerInfoMul::Dummy() {
    // The random range excludes its upper bound, hence the + 1: levels 4 to 9 come out, filling
    // 0.4 to 0.9 of a bar.
    for (size_t i = 0; i < playerUpgradeData.size(); ++i)
        if (UIPlayerBarMult* bar = playerUpgradeData[i].Get())
            bar->SetProgress(Random::Range(DUMMY_LEVEL_MIN, DUMMY_LEVEL_MAX + 1), UpgradeIcon(i));
}

void UIPlayerInfoMul::ShowOutcome(bool winner, engine::Sprite* background) {
    if (Image* screen = winnerScreen.Get()) {
        screen->sprite = background;
        screen->gameObject()->SetActive(true);
    }
    // Set for both outcomes, so a loser's panel also clears a badge left from an earlier win.
    if (GameObject* badge = winnderObj.Get()) badge->SetActive(winner);
}

void UIPlayerInfoMul::HideOutcome() {
    if (Image* screen = winnerScreen.Get()) screen->gameObject()->SetActive(false);
    if (GameObject* badge = winnderObj.Get()) badge->SetActive(false);
}

}  // namespace game
