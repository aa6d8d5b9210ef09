#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// FNV-1a over 64 bits, fed little-endian bytes: the same state hashes the same on every machine
// and compiler. Floats go in by bit pattern, so -0 and 0 differ and a NaN is its own value; that is
// what "the same state" means for a replay. Nothing here allocates.
class StateHasher {
public:
    static constexpr uint64_t OFFSET = 0xcbf29ce484222325ull;
    static constexpr uint64_t PRIME = 0x100000001b3ull;

    void Byte(uint8_t b) { _h = (_h ^ b) * PRIME; }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    // Length first, so that "ab"+"c" and "a"+"bc" differ.
    void Text(std::string_view s) {
        U32(static_cast<uint32_t>(s.size()));
        for (char c : s) Byte(static_cast<uint8_t>(c));
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) Byte(p[i]);
    }

    uint64_t Value() const { return _h; }

private:
    uint64_t _h = OFFSET;
};

}  // namespace engine
