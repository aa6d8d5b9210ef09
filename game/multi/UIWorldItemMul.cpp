/*
 * Copies one bet's values into the card's widgets. Distance and player count arrive as finished
 * text and are shown unchanged, while the stake and the prize are formatted here from the price.
 */
#include "game/foundation/GameMessages.h"
#include "game/multi/UIWorldItemMul.h"

#include "engine/core/Reflect.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(UIWorldItemMul, MonoBehaviour) {
    TR_FIELD(worldTitle);
    TR_FIELD(targetText);
    TR_FIELD(priceText);
    TR_FIELD(winnerPrizeText);
    TR_FIELD(onlinePlayersText);
    TR_FIELD(worldIcon);
    t.Handler<&UIWorldItemMul::OnClickWorldInfo>(msg::OnClickWorldInfo);
}

void UIWorldItemMul::SetValues(int32_t id, const std::string& name, int32_t price, const std::string& distance,
                               const std::string& playerCount, engine::Sprite* sprite) {
    // Kept whatever widgets are set; Id() returns -1 until the first call.
    _id = id;
    if (engine::Image* icon = worldIcon.Get()) icon->sprite = sprite;
    if (engine::Text* text = worldTitle.Get()) text->SetText(name);
    if (engine::Text* text = priceText.Get()) text->SetText(GameUtils::GetValueFormated(price));
    if (engine::Text* text = targetText.Get()) text->SetText(distance);
    if (engine::Text* text = onlinePlayersText.Get()) text->SetText(playerCount);
    // The prize is derived and not passed in: twice the stake, so a price of 500 gives a prize of
    // 1000.
    if (engine::Text* text = winnerPrizeText.Get()) text->SetText(GameUtils::GetValueFormated(price * 2));
}

}  // namespace game
