/*
 * Fills a reward tile with a colour, a sprite and an amount, and shows or hides it by switching
 * its game object on and off. The icon and the amount each have two widgets that receive the same
 * value, and a widget that is not set is skipped. The AnimEndCoin message closes the cycle.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/EndRewardObject.h"

#include <fmt/format.h>

#include "engine/core/Reflect.h"
#include "game/progression/SpinManager.h"

namespace game {

TR_REGISTER_TYPE(EndRewardObject, MonoBehaviour) {
    TR_FIELD(anim);
    TR_FIELD(bgSpriteRend);
    TR_FIELD(iconSpriteRend);
    TR_FIELD(quantText);
    TR_FIELD(quantText1);
    TR_FIELD(bgSpriteRend1);
    TR_FIELD(iconSpriteRend1);
    t.Handler<&EndRewardObject::AnimEndCoin>(msg::AnimEndCoin);
}

void EndRewardObject::AssignValues(const Color& colour, Sprite* sprite, int32_t value) {
    if (Image* bg = bgSpriteRend.Get()) bg->color = colour;
    if (Image* icon = iconSpriteRend.Get()) icon->sprite = sprite;
    if (Image* icon = iconSpriteRend1.Get()) icon->sprite = sprite;
    const std::string text = fmt::format("{}", value);
    if (Text* q = quantText.Get()) q->SetText(text);
    if (Text* q = quantText1.Get()) q->SetText(text);
}

void EndRewardObject::PlayAnim(std::string_view /*name*/) { SetActive(true); }

void EndRewardObject::AnimEndCoin() {
    // The reel is reset while this object is still active; without a SpinManager the tile is
    // hidden all the same.
    if (SpinManager* spin = SpinManager::Instance()) spin->ResetSpin();
    SetActive(false);
}

void EndRewardObject::SetActive(bool state) { gameObject()->SetActive(state); }

}  // namespace game
