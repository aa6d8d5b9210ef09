#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/MeshFilter.h"

namespace engine {
class Transform;
}

namespace Decals {

class Sticker;

class StickerUtils {
public:
    static constexpr std::string_view PAINT = "Paint";

    // The painted meshes the sticker may cover, in the scenes' order.
    static std::vector<engine::MeshFilter*> GetAffectedObjects(const Sticker& sticker);
    static engine::Bounds GetBounds(const engine::Transform& transform);
    static bool HasLayer(uint32_t mask, int32_t layer) { return (mask >> (static_cast<uint32_t>(layer) % 32u)) & 1u; }
};

}  // namespace Decals
