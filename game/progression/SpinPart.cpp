/*
 * Fills one tile of the prize reel and reports it to the reel when the pointer touches it.
 * SetValues and SetType_Count both store the amount through SetRewardC, so the stored number and
 * its label change together. The trigger callback writes the tile into the manager's
 * currentReward.
 */
#include "game/progression/SpinPart.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/PointCollider.h"
#include "game/progression/SpinManager.h"

namespace game {

TR_REGISTER_TYPE(SpinPart, MonoBehaviour) {
    TR_FIELD(spRend);
    TR_FIELD(iconSpRend);
    TR_FIELD(valueText);
    TR_FIELD(chanceText);
    TR_FIELD(endRewardObj);
    TR_FIELD(rewardType);
    TR_FIELD(_reward);
}

void SpinPart::SetValues(float x, const RewardItem& item, Sprite* icon) {
    if (EndRewardObject* display = endRewardObj.Get()) display->SetActive(false);
    if (Image* bg = spRend.Get()) bg->color = item.itemBgColor;
    if (Image* i = iconSpRend.Get()) i->sprite = icon;
    rewardType = item.rewardType;
    SetRewardC(item.amountOrID);
    // A tile without a RectTransform is placed by its local position instead; y is 0 either way.
    if (auto* rt = GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({x, 0.0f});
    else
        transform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    if (EndRewardObject* display = endRewardObj.Get()) display->AssignValues(item.itemBgColor, icon, item.amountOrID);
}

void SpinPart::SetType_Count(RewardType type, int32_t amount) {
    rewardType = type;
    SetRewardC(amount);
}

int32_t SpinPart::rewardC() const {
    engine::Log::Infof("Value is {}", _reward);
    return _reward;
}

void SpinPart::SetRewardC(int32_t value) {
    _reward = value;
    if (Text* t = valueText.Get()) t->SetText(fmt::format("{}", value));
}

void SpinPart::ShowChance(float chance) {
    // One decimal is kept: a chance of 0.125 reads "12.5%".
    if (Text* t = chanceText.Get()) t->SetText(fmt::format("{:.1f}%", chance * 100.0f));
}

void SpinPart::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->GetComponent<PointCollider>()) return;
    // The manager above the tile comes first; Instance() is the fallback. Each later entry
    // replaces currentReward, so it holds the tile entered last.
    auto* spin = GetComponentInParent<SpinManager>();
    if (!spin) spin = SpinManager::Instance();
    if (spin) spin->currentReward = this;
}

}  // namespace game
