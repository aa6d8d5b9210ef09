/*
 * Holds one car's record and picks its members by upgrade id or by customisation kind, so that
 * callers can pass a number or a kind instead of naming a field. Flags and Current make the choice
 * of kind; the two customisation getters go through them. BuyCar is the one method that reaches
 * outside the record, to save the whole profile.
 */
#include "game/progression/PlayerCustomizeData.h"

#include "engine/core/Reflect.h"
#include "game/progression/PlayerDataPersistant.h"

namespace game {

TR_REGISTER_RECORD(PlayerCustomizeData) {
    TR_FIELD(carId);
    TR_FIELD(acceleration);
    TR_FIELD(speed);
    TR_FIELD(resistance);
    TR_FIELD(nitroSpeed);
    TR_FIELD(grip);
    TR_FIELD(maxAcceleration);
    TR_FIELD(maxSpeed);
    TR_FIELD(maxResistance);
    TR_FIELD(maxNitroSpeed);
    TR_FIELD(maxGrip);
    TR_FIELD(owned);
    TR_FIELD(sticker);
    TR_FIELD(clrs);
    TR_FIELD(rims);
    TR_FIELD(currRim);
    TR_FIELD(currClr);
    TR_FIELD(currSticker);
}

// The argument order differs from the field order: owned comes before the maximums, and clrs
// before sticker. Neighbouring arguments share a type, so a swapped pair still compiles.
PlayerCustomizeData::PlayerCustomizeData(CarID carId, int32_t acceleration, int32_t speed, int32_t resistance,
                                         int32_t nitroSpeed, int32_t grip, bool owned, int32_t maxAcceleration,
                                         int32_t maxSpeed, int32_t maxResistance, int32_t maxNitroSpeed,
                                         int32_t maxGrip, std::vector<bool> clrs, std::vector<bool> sticker,
                                         std::vector<bool> rims, int32_t currClr, int32_t currSticker, int32_t currRim)
    : carId(carId),
      acceleration(acceleration),
      speed(speed),
      resistance(resistance),
      nitroSpeed(nitroSpeed),
      grip(grip),
      maxAcceleration(maxAcceleration),
      maxSpeed(maxSpeed),
      maxResistance(maxResistance),
      maxNitroSpeed(maxNitroSpeed),
      maxGrip(maxGrip),
      owned(owned),
      sticker(std::move(sticker)),
      clrs(std::move(clrs)),
      rims(std::move(rims)),
      currRim(currRim),
      currClr(currClr),
      currSticker(currSticker) {}

// The save writes the profile's own entries. Call this on the record GetPlayerData returns; the
// flag of a separate copy does not reach the store.
void PlayerCustomizeData::BuyCar() {
    owned = true;
    PlayerDataPersistant::Instance().SaveGameData();
}

int32_t PlayerCustomizeData::GetStatAmountByIndex(int32_t index) const {
    switch (index) {
        case 1:
            return speed;
        case 2:
            return resistance;
        case 3:
            return nitroSpeed;
        case 4:
            return grip;
        default:
            return acceleration;
    }
}

int32_t PlayerCustomizeData::GetMaxAmountByIndex(int32_t index) const {
    switch (index) {
        case 1:
            return maxSpeed;
        case 2:
            return maxResistance;
        case 3:
            return maxNitroSpeed;
        case 4:
            return maxGrip;
        default:
            return maxAcceleration;
    }
}

std::vector<bool>& PlayerCustomizeData::Flags(CustomiztionType type) {
    if (type == CustomiztionType::Sticker) return sticker;
    if (type == CustomiztionType::Rim) return rims;
    return clrs;
}

// The cast lets both overloads share one choice of list; nothing is written, and the result is
// const again.
const std::vector<bool>& PlayerCustomizeData::Flags(CustomiztionType type) const {
    return const_cast<PlayerCustomizeData*>(this)->Flags(type);
}

int32_t& PlayerCustomizeData::Current(CustomiztionType type) {
    if (type == CustomiztionType::Sticker) return currSticker;
    if (type == CustomiztionType::Rim) return currRim;
    return currClr;
}

// The negative test comes before the cast to size_t, which would turn -1 into a huge number. With
// 4 rim flags, index 3 is read and index 4 gives false.
bool PlayerCustomizeData::GetCustomizationValueByIndex(CustomiztionType type, int32_t index) const {
    const std::vector<bool>& flags = Flags(type);
    return index >= 0 && static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)];
}

int32_t PlayerCustomizeData::GetCurrentItemByIndex(CustomiztionType type) const {
    return const_cast<PlayerCustomizeData*>(this)->Current(type);
}

}  // namespace game
