/*
 * Fills one result row and works out the coins it earns. The sibling index picks the title, rate
 * and unit from the constant tables, so reordering the rows in the scene changes what each one
 * counts. SetValue stores the reward at once in currency, which the results page sums, while a
 * routine only animates the shown number towards it.
 */
#include "game/race/GameOverItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

TR_REGISTER_TYPE(GameOverItem, MonoBehaviour) {
    TR_FIELD(titleItem);
    TR_FIELD(ItemCountText);
    TR_FIELD(currencyCountText);
    TR_STATE(score);
    TR_STATE(currency);
}

namespace {

bool IsRow(int32_t id) { return id >= 0 && id < GameOverItem::ROW_COUNT; }

}  // namespace

void GameOverItem::Awake() {
    const int32_t row = id();
    if (Text* title = titleItem.Get(); title && IsRow(row)) title->SetText(titles[static_cast<size_t>(row)]);
}

int32_t GameOverItem::id() const { return transform()->GetSiblingIndex(); }

void GameOverItem::SetValue(int32_t count) {
    const int32_t row = id();
    const float perUnit = IsRow(row) ? reward[static_cast<size_t>(row)] : 0.0f;
    const std::string_view unit = IsRow(row) ? postFix[static_cast<size_t>(row)] : std::string_view();
    // Part coins round up: 1001 metres at 0.25 give 250.25, so 251 coins.
    currency = static_cast<int32_t>(std::ceil(perUnit * static_cast<float>(count)));
    if (Text* shown = currencyCountText.Get()) shown->SetNumber(currency);
    if (Text* text = ItemCountText.Get()) {
        char buffer[48];
        const int n = std::snprintf(buffer, sizeof buffer, "%d %.*s", static_cast<int>(count),
                                    static_cast<int>(unit.size()), unit.data());
        // snprintf returns the length the full text would need, so it is capped at what the buffer
        // holds.
        if (n > 0) text->SetText(std::string_view(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1)));
    }
    // A hidden row starts no routine and keeps the final number set above.
    if (gameObject()->activeInHierarchy()) {
        StopAllCoroutines();
        StartCoroutine(IncrementCoroutine(currencyCountText, currency, 0));
    }
}

// The active state is set first because SetValue tests it before animating. A hidden row still
// stores its reward.
void GameOverItem::SetValue(bool active, int32_t count) {
    gameObject()->SetActive(active);
    SetValue(count);
}

engine::Routine GameOverItem::IncrementCoroutine(engine::Handle<engine::Text> text, int32_t targetValue,
                                                 int32_t startingValue) {
    if (Text* shown = text.Get()) shown->SetNumber(startingValue);
    float elapsed = 0.0f;
    while (true) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        if (elapsed >= COUNT_UP_TIME) {
            if (Text* shown = text.Get()) shown->SetNumber(targetValue);
            co_return;
        }
        const float t = elapsed / COUNT_UP_TIME;
        // Linear, with the fraction cut off: halfway through, at 0.6 s, a target of 100 shows 50.
        const float value = static_cast<float>(startingValue) + static_cast<float>(targetValue - startingValue) * t;
        if (Text* shown = text.Get()) shown->SetNumber(static_cast<int32_t>(value));
    }
}

}  // namespace game
