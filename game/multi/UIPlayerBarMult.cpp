/*
 * Shows a level as a fill fraction next to its icon, skipping whichever image is not set.
 */
#include "game/foundation/GameMessages.h"
#include "game/multi/UIPlayerBarMult.h"

#include <algorithm>

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(UIPlayerBarMult, MonoBehaviour) {
    TR_FIELD(icon);
    TR_FIELD(bar);
}

void UIPlayerBarMult::SetProgress(int32_t level, engine::Sprite* sprite) {
    // Level 7 fills 0.7; a level below 0 or above 10 is clamped to an empty or full bar.
    if (engine::Image* fill = bar.Get()) fill->SetFillAmount(std::clamp(static_cast<float>(level) / MAX_LEVEL, 0.0f, 1.0f));
    if (engine::Image* picture = icon.Get()) picture->sprite = sprite;
}

}  // namespace game
