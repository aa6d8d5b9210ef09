/*
 * Runs the world map: tapping a tile starts its world, or first buys it when it is world 1 or 2
 * and still locked. Awake numbers the tiles, and BtnClickedPlayBuy then decides between ignoring
 * the tap, offering the purchase screen, buying and starting. The bought state comes from both the
 * preferences and the player profile, while StartWorld hands the chosen world to GameCore and the
 * mode panel.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/MapPage.h"

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIWorldItem.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"

namespace game {

TR_REGISTER_TYPE(MapPage, MonoBehaviour) {
    TR_FIELD(defaultSprite);
    TR_FIELD(worldItemList);
    t.Handler<&MapPage::BtnClickedPlayBuy>(msg::BtnClickedPlayBuy);
    t.Handler<&MapPage::OnClickBack>(msg::OnClickBack);
}

// Replaces whatever list the scene supplied with the tiles found among the children. A tile's
// place in that list becomes its world number, so reordering the children changes which world each
// one stands for.
void MapPage::Awake() {
    worldItemList.clear();
    for (UIWorldItem* tile : gameObject()->GetComponentsInChildren<UIWorldItem>(true)) worldItemList.emplace_back(tile);
    for (size_t i = 0; i < worldItemList.size(); ++i)
        if (UIWorldItem* tile = worldItemList[i].Get()) tile->SetValues(static_cast<int32_t>(i), defaultSprite);
}

// The stored mark is the world's own number: world 2 counts as bought at 2, not at 1. Other worlds
// give false, so ask this only for 1 and 2, as BtnClickedPlayBuy does.
bool MapPage::WorldBought(int32_t worldId) {
    if (worldId == 1) return PlayerPrefs::GetInt(WORLD_LOCK_STATUS_1, 0) == 1;
    if (worldId == 2) return PlayerPrefs::GetInt(WORLD_LOCK_STATUS_2, 0) == 2;
    return false;
}

UIWorldItem* MapPage::TileOf(int32_t worldId) const {
    for (const Handle<UIWorldItem>& tile : worldItemList)
        if (UIWorldItem* t = tile.Get(); t && t->worldId == worldId) return t;
    return nullptr;
}

void MapPage::BtnClickedPlayBuy(int worldID) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    UIWorldItem* tile = TileOf(worldID);
    // A tile without a world behind it ("Coming Soon!") has nothing to start.
    if (tile && tile->comingSoon()) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // A world is for sale only if neither the preferences nor the profile has it open; the rest go
    // straight to StartWorld.
    if ((worldID == 1 || worldID == 2) && !WorldBought(worldID) && profile.IsWorldLocked(worldID)) {
        const int32_t price = Configurations::Instance().worldInfo[static_cast<size_t>(worldID)].coinsNeededToUnlock;
        if (!profile.CanAfford(static_cast<float>(price))) {
            if (UIManager* ui = UIManager::Instance()) ui->ShowPurchaseScreen();
            return;
        }
        if (tile) tile->UnlockWorld();
        UnlockWorld(worldID, price, tile);
        // World 1 starts at once; world 2 stays on the map for a second tap.
        if (worldID == 2) return;
    }
    StartWorld(worldID);
}

// Takes the coins without checking the balance, so the caller must have asked CanAfford first.
void MapPage::UnlockWorld(int32_t worldId, int32_t price, UIWorldItem* tile) {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    profile.BuyItem(price);
    profile.UnlockWorld(worldId);
    // Coins and the bought mark go to the file together.
    profile.SaveGameData();
    if (tile) tile->SetValues(worldId, Handle<Sprite>());
}

// The world is set before SingleMode is called, so the mode panel's code finds the new world in
// place.
void MapPage::StartWorld(int32_t worldId) {
    if (GameCore* core = GameCore::Instance()) core->SetCurrentWorld(worldId);
    UIManager* ui = UIManager::Instance();
    if (MorePanels* panels = ui ? ui->morePanels.Get() : nullptr) panels->SingleMode();
}

}  // namespace game

namespace game {

void MapPage::OnClickBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::GarageScreen);
}

}  // namespace game
