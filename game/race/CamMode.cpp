#include "game/race/CamMode.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(CamMode) {
    t.Field("source", &CamMode::source);
    t.Field("target", &CamMode::target);
    t.Field("foV", &CamMode::foV);
    t.Field("onCar", &CamMode::onCar);
    t.Field("dashboard", &CamMode::dashboard);
}

}  // namespace game
