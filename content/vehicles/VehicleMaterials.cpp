// Materials of the vehicles, pickups and effects:
//
//   mat/paint/<name>        "Vertex Colored" with a gloss: one per garage paint (Paints.h); the
//                           body meshes are near white, so the material's colour is the paint
//   mat/gold                the coins' glossy gold
//   mat/vehicle_shadow      "Unlit/Transparent": the soft blob under a vehicle
//   mat/headlight_beam      "Unlit/Transparent": head-light cones on the road
//   mat/particles/smoke     "Particles/Alpha Blended": smoke, dust, tyre smoke
//   mat/particles/glow      "Particles/Additive": sparks, nitro flames, sparkles

#include <memory>
#include <string>

#include "content/vehicles/Paints.h"
#include "engine/content/ArtRegistry.h"
#include "engine/render/Material.h"

namespace content::vehicles {

namespace {

using engine::Material;

const bool PAINTS_REGISTERED = [] {
    for (const Paint& paint : PAINTS) {
        const Paint p = paint;
        engine::ArtRegistrar(("mat/paint/" + std::string(p.name)).c_str(), [p]() -> std::unique_ptr<engine::Object> {
            auto m = std::make_unique<Material>(std::string("Paint_") + p.name, "Vertex Colored");
            m->SetColor(p.color);
            m->SetFloat("_Glossiness", 0.7f);
            return m;
        });
    }
    return true;
}();

}  // namespace

TR_REGISTER_ART(Gold, "mat/gold") {
    auto m = std::make_unique<Material>("Gold", "Vertex Colored");
    m->SetFloat("_Glossiness", 1.0f);
    return m;
}

TR_REGISTER_ART(VehicleShadow, "mat/vehicle_shadow") {
    return std::make_unique<Material>("VehicleShadow", "Unlit/Transparent");
}

TR_REGISTER_ART(HeadlightBeam, "mat/headlight_beam") {
    return std::make_unique<Material>("HeadlightBeam", "Unlit/Transparent");
}

TR_REGISTER_ART(ParticlesSmoke, "mat/particles/smoke") {
    return std::make_unique<Material>("ParticlesSmoke", "Particles/Alpha Blended");
}

TR_REGISTER_ART(ParticlesGlow, "mat/particles/glow") {
    return std::make_unique<Material>("ParticlesGlow", "Particles/Additive");
}

}  // namespace content::vehicles
