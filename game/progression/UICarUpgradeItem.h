#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class UILinkCarUpgradeItem;
class UIGaragePage;

// One upgrade button of the garage: a statistic of the selected car (its id is the button's
// sibling position), its level bar and the "+" control that buys one more level.
class UICarUpgradeItem : public engine::MonoBehaviour {
public:
    static constexpr int32_t BASE_COST = 100;  // default price of one step, coins
    static constexpr int32_t TITLE_COUNT = 5;

    // "Acceleration", "Max Speed", "Brake", "Nitro", "Grip" for ids 0 to 4; empty otherwise.
    static std::string Title(int32_t id);

    void Awake() override;

    int32_t CurrentProgress() const { return _currProgress; }
    // Level bar at v / 10; "+" below the maximum, the maximum note at it.
    void SetCurrentProgress(int32_t v);
    void SetProgress(int32_t value, int32_t max, bool owned, const engine::Handle<engine::Sprite>& sprite);
    // The "+" control: nothing on a car that is not owned or at its maximum; without the coins
    // the not-enough-coins pop-up; otherwise one step bought and written to the profile.
    void IncrementValue();

    int32_t id() const { return _id; }
    bool Owned() const { return _owned; }
    int32_t MaxProgress() const { return max_progress; }

    engine::Handle<engine::Text> titleTxt;
    engine::Handle<engine::Text> costText;
    engine::Handle<engine::Image> iconImg;
    engine::Handle<engine::GameObject> maxText;
    engine::Handle<engine::GameObject> addMore;
    engine::Handle<UILinkCarUpgradeItem> moreData;
    int32_t stepCost = BASE_COST;  // coins per step, set in content

    int32_t _id = 0;
    int32_t _currProgress = 0;
    int32_t max_progress = 0;
    bool _owned = false;

private:
    UIGaragePage* Page() const;
};

}  // namespace game
