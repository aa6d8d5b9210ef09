/*
 * Builds a row of day items from the children of one transform, marks the current day and pays its
 * prize on a click. An item, its icon and its price share one index, and a single day index picks
 * the highlight, the amount in the title and the amount paid. Awake fills the row before enabling
 * highlights it. A click pays only while the daily-reward store reports today as claimable, but
 * hides the page either way.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIDailyBonusPage.h"

#include <fmt/format.h>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/LocalDailyRewards.h"
#include "game/frontend/DailyBonusItem.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"

namespace game {

TR_REGISTER_TYPE(UIDailyBonusPage, MonoBehaviour) {
    TR_FIELD(bonusItemParent);
    TR_FIELD(title);
    TR_FIELD(dailyBonusIcons);
    TR_FIELD(bonusBgSp);
    TR_FIELD(bonusObj);
    TR_FIELD(currDayIndx);
    t.Handler<&UIDailyBonusPage::DailyItemClicked>(msg::DailyItemClicked);
}

namespace {
// A day outside the configured prices, negative ones included, is worth 0, so callers need no
// range check.
int32_t Price(int32_t day) {
    const auto& prices = Configurations::Instance().dailyRewardPrices;
    return day >= 0 && static_cast<size_t>(day) < prices.size() ? prices[static_cast<size_t>(day)] : 0;
}
}  // namespace

void UIDailyBonusPage::Awake() {
    auto& package = engine::LocalDailyRewards::Instance();
    // The rewards are filled in only while the store has none, so a list that is already there is
    // kept.
    if (package.RewardCount() == 0) {
        std::vector<engine::PackageReward> rewards;
        for (int32_t price : Configurations::Instance().dailyRewardPrices) rewards.push_back({"coins", price});
        package.SetRewards(std::move(rewards));
    }
    // The list is rebuilt from the children, replacing whatever was registered with the scene;
    // child order decides the day, and children without a DailyBonusItem take no index.
    bonusObj.clear();
    if (Transform* parent = bonusItemParent.Get()) {
        for (Transform* child : parent->Children())
            if (auto* item = child->GetComponent<DailyBonusItem>()) bonusObj.emplace_back(item);
    }
    for (size_t i = 0; i < bonusObj.size(); ++i) {
        DailyBonusItem* item = bonusObj[i].Get();
        // Labels count from 1 while prices and icons count from 0: the first item reads Day1 and
        // shows Price(0).
        if (Text* t = item->dayTextField.Get()) t->SetText(fmt::format("Day{}", i + 1));
        if (Text* t = item->prizeTextField.Get()) t->SetText(fmt::format("{}", Price(static_cast<int32_t>(i))));
        if (Image* icon = item->iconImg.Get(); icon && i < dailyBonusIcons.size()) icon->sprite = dailyBonusIcons[i];
    }
}

void UIDailyBonusPage::HighlightCurrentBonus() {
    if (Text* t = title.Get()) t->SetText(fmt::format("CONGRATS!YOU EARNED DAILY BONUS OF {}", Price(currDayIndx)));
    // Every item goes back to the normal background and scale first, so a day highlighted earlier
    // does not stay marked when the index has changed.
    for (const auto& handle : bonusObj) {
        DailyBonusItem* item = handle.Get();
        if (!item) continue;
        if (Image* bg = item->bgImg.Get(); bg && !bonusBgSp.empty()) bg->sprite = bonusBgSp[0];
        item->transform()->SetLocalScale(Vector3(1.0f, 1.0f, 0.0f));
    }
    HighlightPrizeDay(currDayIndx);
}

void UIDailyBonusPage::HighlightPrizeDay(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= bonusObj.size()) return;
    DailyBonusItem* item = bonusObj[static_cast<size_t>(index)].Get();
    if (!item) return;
    // The scale still marks the day when no second background was supplied.
    if (Image* bg = item->bgImg.Get(); bg && bonusBgSp.size() > 1) bg->sprite = bonusBgSp[1];
    item->transform()->SetLocalScale(Vector3(1.2f, 1.2f, 0.0f));
}

void UIDailyBonusPage::DailyItemClicked() {
    const engine::DateTime today = engine::DateTimeProvider::Current().NowLocal();
    auto& package = engine::LocalDailyRewards::Instance();
    // Paid once a day: the coins and the claimed day go into one save.
    if (package.IsClaimable(today)) {
        PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
        // The amount comes from the same index as the title, so the player is paid what the page
        // announced.
        profile.SetCoins(profile.Coins() + Price(currDayIndx));
        profile.WriteGameData();
        package.Claim(today);
        engine::PlayerPrefs::Save();
    }
    if (currDayIndx >= 0 && static_cast<size_t>(currDayIndx) < bonusObj.size())
        if (DailyBonusItem* item = bonusObj[static_cast<size_t>(currDayIndx)].Get())
            item->transform()->SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    gameObject()->SetActive(false);
}

}  // namespace game
