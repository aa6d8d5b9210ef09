#pragma once

#include <cstdint>
#include <vector>

#include "game/progression/CarID.h"
#include "game/progression/CustomiztionType.h"

namespace game {

// One car's upgrade levels, ownership and customisation. Each car controller carries one with
// the car's factory values (set in the scene); the profile keeps one per car.
struct PlayerCustomizeData {
    PlayerCustomizeData() = default;
    PlayerCustomizeData(CarID carId, int32_t acceleration, int32_t speed, int32_t resistance, int32_t nitroSpeed,
                        int32_t grip, bool owned, int32_t maxAcceleration, int32_t maxSpeed, int32_t maxResistance,
                        int32_t maxNitroSpeed, int32_t maxGrip, std::vector<bool> clrs, std::vector<bool> sticker,
                        std::vector<bool> rims, int32_t currClr, int32_t currSticker, int32_t currRim);

    // Sets owned and saves the whole profile.
    void BuyCar();

    // Upgrade id 1 speed, 2 resistance, 3 nitro speed, 4 grip, any other id acceleration.
    int32_t GetStatAmountByIndex(int32_t index) const;
    int32_t GetMaxAmountByIndex(int32_t index) const;
    // False for an index outside the kind's list.
    bool GetCustomizationValueByIndex(CustomiztionType type, int32_t index) const;
    int32_t GetCurrentItemByIndex(CustomiztionType type) const;

    // The bought flags of that kind (Sticker: sticker, Rim: rims, otherwise clrs).
    std::vector<bool>& Flags(CustomiztionType type);
    const std::vector<bool>& Flags(CustomiztionType type) const;
    // The fitted index of that kind.
    int32_t& Current(CustomiztionType type);

    CarID carId = CarID::Car1;
    int32_t acceleration = 0;  // upgrade levels, ids 0 to 4
    int32_t speed = 0;
    int32_t resistance = 0;
    int32_t nitroSpeed = 0;
    int32_t grip = 0;
    int32_t maxAcceleration = 0;  // highest level of each id
    int32_t maxSpeed = 0;
    int32_t maxResistance = 0;
    int32_t maxNitroSpeed = 0;
    int32_t maxGrip = 0;
    bool owned = false;
    std::vector<bool> sticker;  // STICKER_COUNT flags: sticker i bought
    std::vector<bool> clrs;     // CLR_COUNT flags: colour i bought
    std::vector<bool> rims;     // RIM_COUNT flags: rim set i bought
    int32_t currRim = 0;
    int32_t currClr = 0;
    int32_t currSticker = 0;
};

}  // namespace game
