/*
 * Registers the fields of a catalogue entry and takes its id from the car's controller instead of
 * storing a second copy.
 */
#include "game/progression/CarData.h"

#include "engine/core/Reflect.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_RECORD(CarData) {
    TR_FIELD(car);
    TR_FIELD(_name);
    TR_FIELD(cost);
}

CarID CarData::carID() const {
    const PlayerMovement* controller = car.Get();
    return controller ? controller->customizationData.carId : CarID::None;
}

}  // namespace game
