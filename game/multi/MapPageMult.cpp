/*
 * Builds the list of bet cards and passes the chosen bet on to the match screen. Awake pairs the
 * cards with the configuration's bets by position; BtnClickedPlayBuy takes such a position, checks
 * the balance and leaves it in MultiModeUI::multGameMode. No coins are taken here: MultiModeUI
 * takes the stake once the search is over.
 */
#include "game/foundation/GameMessages.h"
#include "game/multi/MapPageMult.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/UIWorldItemMul.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/PlayGameCenterManager.h"

namespace game {

TR_REGISTER_TYPE(MapPageMult, MonoBehaviour) {
    TR_STATE(worldItemList);
    TR_FIELD(notEnoughCoins);
    TR_FIELD(scrollRect);
    t.Handler<&MapPageMult::BtnClickedPlayBuy>(msg::BtnClickedPlayBuy);
    t.Handler<&MapPageMult::OnClickBack>(msg::OnClickBack);
}

void MapPageMult::Awake() {
    worldItemList.clear();
    // Inactive cards are collected too, so one hidden in the scene can still be given a bet.
    for (UIWorldItemMul* card : gameObject()->GetComponentsInChildren<UIWorldItemMul>(true)) worldItemList.emplace_back(card);
    const auto& all = bets();
    Configurations& config = Configurations::Instance();
    if (worldItemList.size() < all.size())
        Log::Warningf("MapPageMult: {} bets and only {} cards; the last bets are not offered", all.size(),
                      worldItemList.size());
    for (size_t i = 0; i < worldItemList.size(); ++i) {
        UIWorldItemMul* card = worldItemList[i].Get();
        if (!card) continue;
        // With 6 bets and 8 cards, cards 0 to 5 are shown, while 6 and 7 are hidden and left
        // unfilled.
        card->gameObject()->SetActive(i < all.size());
        if (i >= all.size()) continue;
        const Configurations::WorldBetInfo& bet = all[i];
        engine::Sprite* icon = nullptr;
        // A bet whose world is out of range still gets its card, only with a null icon.
        if (bet.worldId >= 0 && bet.worldId < config.WorldCount())
            icon = dynamic_cast<engine::Sprite*>(config.WorldAt(bet.worldId).worldIcon.Get());
        card->SetValues(static_cast<int32_t>(i), bet.title, bet.betPrice, fmt::format("{0} M", bet.distance),
                        std::to_string(bet.playerCount), icon);
    }
    if (engine::ScrollRect* list = scrollRect.Get()) list->SetHorizontalNormalizedPosition(0.0f);
}

void MapPageMult::OnEnable() {
    if (GameObject* notice = notEnoughCoins.Get()) notice->SetActive(false);
}

void MapPageMult::BtnClickedPlayBuy(int worldID) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    const auto& all = bets();
    // worldID is an index into bets, not the id of a world. The sign is tested before the cast,
    // which would turn -1 into a huge index.
    if (worldID < 0 || static_cast<size_t>(worldID) >= all.size()) {
        Log::Warningf("MapPageMult: no bet {}", worldID);
        return;
    }
    if (PlayerDataPersistant::Instance().CanAfford(static_cast<float>(all[static_cast<size_t>(worldID)].betPrice))) {
        if (GameObject* notice = notEnoughCoins.Get()) notice->SetActive(false);
        // Set before the match screen opens, because MultiModeUI reads it through Bet() as soon as
        // it is enabled.
        MultiModeUI::multGameMode = worldID;
        UIManager* ui = UIManager::Instance();
        if (MorePanels* panels = ui ? ui->morePanels.Get() : nullptr) panels->MultiMode(true);
    } else if (GameObject* notice = notEnoughCoins.Get()) {
        notice->SetActive(true);
    }
    if (worldID == ACHIEVEMENT_BET)
        PlayGameCenterManager::Instance().UnlockAchievement(BET_6_ACHIEVEMENT, 100.0);
}

void MapPageMult::OnClickBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::GarageScreen);
}

}  // namespace game
