#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/EngineTypes.h"
#include "game/race/Configurations.h"

namespace game {

class UIWorldItemMul;

// The bet map: one card per bet of the configuration in a scrolling list.
class MapPageMult : public engine::MonoBehaviour {
public:
    // Reported when the sixth bet is chosen.
    static constexpr const char* BET_6_ACHIEVEMENT = "bet_race_high_roller";
    static constexpr int32_t ACHIEVEMENT_BET = 5;

    // Fills card i from bet i; cards without a bet are hidden.
    void Awake() override;
    void OnEnable() override;

    // A card's button: the match screen for an affordable bet, else the not-enough-coins notice.
    void BtnClickedPlayBuy(int worldID);
    void OnClickBack();

    const std::vector<Configurations::WorldBetInfo>& bets() const { return Configurations::Instance().bets; }

    std::vector<engine::Handle<UIWorldItemMul>> worldItemList;
    engine::Handle<engine::GameObject> notEnoughCoins;
    engine::Handle<engine::ScrollRect> scrollRect;
};

}  // namespace game
