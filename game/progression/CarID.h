#pragma once

#include <cstdint>
#include <string>

namespace game {

// The cars of the catalogue. 0 has two names; stored keys use "Car1" for it.
enum class CarID : int32_t {
    None = 0,
    Car1 = 0,
    Car2 = 1,
    Car3 = 2,
    Car4 = 3,
    Car5 = 4,
    Car6 = 5,
    Car7 = 6,
    Car8 = 7,
    Car9 = 8,
    Car10 = 9,
    Car11 = 10,
};

// The name a car's profile keys start with: "Car1" to "Car11"; a value outside the list gives its
// number, so two such cars still never share keys.
inline std::string CarIDName(CarID id) {
    const auto value = static_cast<int32_t>(id);
    if (value >= 0 && value <= static_cast<int32_t>(CarID::Car11)) return "Car" + std::to_string(value + 1);
    return std::to_string(value);
}

}  // namespace game
