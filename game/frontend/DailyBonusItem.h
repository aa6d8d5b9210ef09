#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One day of the daily bonus row.
class DailyBonusItem : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> dayTextField;
    engine::Handle<engine::Text> prizeTextField;
    engine::Handle<engine::Image> iconImg;
    engine::Handle<engine::Image> bgImg;
};

}  // namespace game
