#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One bet's card on the bet map: world picture, title, race length, stake, prize and players.
class UIWorldItemMul : public engine::MonoBehaviour {
public:
    void SetValues(int32_t id, const std::string& name, int32_t price, const std::string& distance,
                   const std::string& playerCount, engine::Sprite* sprite);
    void OnClickWorldInfo() {}

    int32_t Id() const { return _id; }

    engine::Handle<engine::Text> worldTitle;
    engine::Handle<engine::Text> targetText;
    engine::Handle<engine::Text> priceText;
    engine::Handle<engine::Text> winnerPrizeText;
    engine::Handle<engine::Text> onlinePlayersText;
    engine::Handle<engine::Image> worldIcon;

private:
    int32_t _id = -1;
};

}  // namespace game
