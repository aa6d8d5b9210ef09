#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One player's panel on the multi-mode match screen.
class UIPlayerInfoMul : public engine::MonoBehaviour {
public:
    float timeReached() const { return _timeReached; }
    // Stores the time and shows it as minutes, seconds and tenths.
    void SettimeReached(float seconds);

    engine::Handle<engine::Text> pNameText;
    engine::Handle<engine::Text> pCountryText;
    engine::Handle<engine::Text> pLevelText;
    engine::Handle<engine::Text> worldText;
    engine::Handle<engine::Text> multiTimeText;
    engine::Handle<engine::Image> playerImg;  // the avatar
    engine::Handle<engine::Image> winnerScreen;
    engine::Handle<engine::GameObject> winnderObj;  // winner badge
    float _timeReached = 0.0f;                      // s
};

}  // namespace game
