// The road that runs behind the splash screen:
//
//   ui/road_tile     256 x 256, tiles along v: four lanes of dark asphalt seen from above, white
//                    edge lines and dashed lane lines
//   mat/ui_road      "Unlit" with the tile as its main texture; the splash scrolls its offset

#include <cmath>
#include <memory>

#include "engine/content/ArtRegistry.h"
#include "engine/render/Color32.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace content {

TR_REGISTER_ART(UiRoadTile, "ui/road_tile") {
    constexpr int S = 256;
    auto texture = std::make_unique<engine::Texture2D>(S, S, "ui/road_tile");
    const engine::Color32 verge(34, 52, 40, 255), asphalt(46, 50, 58, 255), paint(226, 230, 236, 255);
    texture->Fill([&](int x, int y) {
        if (x < 16 || x >= S - 16) return verge;
        if ((x >= 22 && x < 28) || (x >= S - 28 && x < S - 22)) return paint;
        // Three dashed lines between four lanes of 50 pixels; two dashes per tile so it wraps.
        const int lane = (x - 28) % 50;
        const bool onDashColumn = x >= 28 && x < 220 && lane >= 47;
        if (onDashColumn && (y % 128) < 72) return paint;
        // A faint grain so the motion reads even between the dashes.
        const int grain = static_cast<int>((std::sin(static_cast<float>(x * 12.9898f + y * 78.233f)) * 43758.5453f)) & 7;
        return engine::Color32(static_cast<uint8_t>(asphalt.r + grain), static_cast<uint8_t>(asphalt.g + grain),
                               static_cast<uint8_t>(asphalt.b + grain), 255);
    });
    texture->Apply();
    return texture;
}

TR_REGISTER_ART(UiRoadMaterial, "mat/ui_road") {
    auto material = std::make_unique<engine::Material>("UiRoad", "Unlit");
    material->SetMainTexture(engine::ArtRegistry::Get<engine::Texture2D>("ui/road_tile"));
    return material;
}

}  // namespace content
