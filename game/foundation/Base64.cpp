/*
 * Turns bytes into Base64 text and back, three bytes to four characters, by packing each group
 * into a 24-bit number. Encode reads characters from ALPHABET, and Decode looks them up in a
 * reverse table built from it at compile time, so the two cannot disagree. Decode is strict: text
 * that is not well formed gives nullopt rather than a partial result.
 */
#include "game/foundation/Base64.h"

#include <array>

namespace game {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Outside the 0 to 63 that a character can stand for, so it cannot be mistaken for a value.
constexpr uint8_t INVALID = 0xff;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = INVALID;
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(ALPHABET[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> DECODE = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes of "Man", 4D 61 6E, split into 19, 22, 5 and 46, which gives "TWFu".
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The 8 bits fill one character and part of a second, the rest being zeros: "M" becomes
        // "TQ==".
        uint32_t v = uint32_t{bytes[i]} << 16;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    // Unpadded text is refused here. Empty text passes and decodes to an empty vector.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // The length is a multiple of four by now, so non-empty text has a character before the last.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t dataChars = text.size() - padding;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            std::size_t pos = i + j;
            uint8_t d = 0;
            if (pos < dataChars) {
                d = DECODE[static_cast<uint8_t>(text[pos])];
                // '=' is not in the alphabet, so one that is not part of the closing padding fails
                // here, as do spaces and line breaks.
                if (d == INVALID) return std::nullopt;
            }
            v = (v << 6) | d;
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    // Padding positions were decoded as zero bits, so each leaves one surplus byte: "TQ==" yields
    // 4D 00 00, and the last two are dropped.
    out.erase(out.end() - static_cast<std::ptrdiff_t>(padding), out.end());
    return out;
}

}  // namespace game
