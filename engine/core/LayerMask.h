/*
 * Represents a set of layers as 32 bits, where bit n stands for layer n, and builds such sets from
 * names through the shared name table.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of the project settings and masks over them.
class LayerMask {
public:
    LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    uint32_t value = 0;

    static int NameToLayer(std::string_view name);  // -1 when unnamed
    static const std::string& LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static void ResetNames();
    template <typename... Names>
    static uint32_t GetMask(Names... names) {
        uint32_t m = 0;
        ((m |= BitOf(names)), ...);
        return m;
    }
    // The range is tested first because shifting by a negative count or by 32 is undefined.
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

private:
    // An unknown name adds no bit; "Water" at 4 and "UI" at 5 together give 16 | 32 = 48.
    static uint32_t BitOf(std::string_view name) {
        int l = NameToLayer(name);
        return l < 0 ? 0u : (1u << l);
    }
};

}  // namespace engine
