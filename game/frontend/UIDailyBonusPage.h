#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class DailyBonusItem;

// The daily bonus: a row of day prizes with today's highlighted; a tap on it pays that day's
// prize once per calendar day (the daily-reward package keeps which day was paid).
class UIDailyBonusPage : public engine::MonoBehaviour {
public:
    void Awake() override;
    void OnEnable() override { HighlightCurrentBonus(); }
    void HighlightCurrentBonus();
    void HighlightPrizeDay(int32_t index);
    void DailyItemClicked();

    engine::Handle<engine::Transform> bonusItemParent;
    engine::Handle<engine::Text> title;
    std::vector<engine::Handle<engine::Sprite>> dailyBonusIcons;
    std::vector<engine::Handle<engine::Sprite>> bonusBgSp;  // [0] normal day, [1] current day
    std::vector<engine::Handle<DailyBonusItem>> bonusObj;
    int32_t currDayIndx = 0;
};

}  // namespace game
