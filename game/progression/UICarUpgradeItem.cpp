/*
 * Shows one statistic's level on the selected car and sells the next step. SetProgress loads the
 * level, the maximum and the ownership, and IncrementValue relies on those loaded values when it
 * decides whether to sell. SetCurrentProgress redraws the bar, the "+" control, the maximum note
 * and the price together, both on loading and after a purchase.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/UICarUpgradeItem.h"

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/progression/UILinkCarUpgradeItem.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(UICarUpgradeItem, MonoBehaviour) {
    TR_FIELD(titleTxt);
    TR_FIELD(costText);
    TR_FIELD(iconImg);
    TR_FIELD(maxText);
    TR_FIELD(addMore);
    TR_FIELD(moreData);
    TR_FIELD(stepCost);
    TR_FIELD(_id);
    TR_FIELD(_currProgress);
    TR_FIELD(max_progress);
    TR_FIELD(_owned);
    t.Handler<&UICarUpgradeItem::IncrementValue>(msg::IncrementValue);
}

std::string UICarUpgradeItem::Title(int32_t id) {
    static const char* const TITLES[TITLE_COUNT] = {"Acceleration", "Max Speed", "Brake", "Nitro", "Grip"};
    return id >= 0 && id < TITLE_COUNT ? TITLES[id] : "";
}

void UICarUpgradeItem::Awake() {
    // The sibling position picks the title and is also the index under which the level is saved,
    // so reordering the buttons changes which statistic each one upgrades.
    _id = transform()->GetSiblingIndex();
    if (Text* title = titleTxt.Get()) title->SetText(Title(_id));
}

UIGaragePage* UICarUpgradeItem::Page() const { return GetComponentInParent<UIGaragePage>(true); }

void UICarUpgradeItem::SetCurrentProgress(int32_t v) {
    // The bar's scale is ten steps whatever max_progress is: level 3 fills 0.3 of it.
    _currProgress = v;
    if (UILinkCarUpgradeItem* link = moreData.Get())
        if (Image* bar = link->progressBar.Get()) bar->SetFillAmount(static_cast<float>(v) / 10.0f);
    const bool more = v < max_progress;
    if (GameObject* plus = addMore.Get()) plus->SetActive(more);
    if (GameObject* note = maxText.Get()) note->SetActive(!more);
    // The label shows what the next step takes, which is what "+" charges.
    if (Text* cost = costText.Get()) {
        cost->gameObject()->SetActive(more);
        cost->SetText(GameUtils::GetValueFormated(stepCost));
    }
}

void UICarUpgradeItem::SetProgress(int32_t value, int32_t max, bool owned, const Handle<Sprite>& sprite) {
    // The maximum goes in first because SetCurrentProgress compares against it. Going from a car
    // with maximum 5 to one at level 5 of 10, the old maximum would hide "+".
    max_progress = max;
    SetCurrentProgress(value);
    if (Image* icon = iconImg.Get()) icon->sprite = sprite;
    _owned = owned;
}

void UICarUpgradeItem::IncrementValue() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    if (!_owned || _currProgress >= max_progress) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (!profile.CanAfford(static_cast<float>(stepCost))) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(1, false);
        return;
    }
    UIGaragePage* page = Page();
    // The page names the car to upgrade, so it is checked before any coins are taken.
    if (!page) return;
    profile.BuyItem(stepCost);
    SetCurrentProgress(_currProgress + 1);
    // _currProgress already holds the new level here: a step from 3 writes 4.
    profile.SetCarUpgradeValue(page->SelectedCar().carID(), _id, _currProgress);
    // The coins and the level reach the file together.
    engine::PlayerPrefs::Save();
}

}  // namespace game
