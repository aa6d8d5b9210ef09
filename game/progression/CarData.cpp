/*
 * Reads a catalogue entry's id from its car controller, so the id is kept in one place.
 */
#include "game/progression/CarData.h"

#include "engine/core/Reflect.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_RECORD(CarData) {
    t.Field("car", &CarData::car);
    t.Field("_name", &CarData::_name);
    t.Field("cost", &CarData::cost);
}

CarID CarData::carID() const {
    const PlayerMovement* controller = car.Get();
    // None and Car1 are both 0, so a missing controller looks like Car1.
    return controller ? controller->customizationData.carId : CarID::None;
}

}  // namespace game
