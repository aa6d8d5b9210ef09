#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Base64 with the standard alphabet, "=" padding and no line breaks.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // Empty when the text is not strict Base64: a length that is not a multiple of 4, a character
    // outside the alphabet (white space included), or padding anywhere but the last two places.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace game
