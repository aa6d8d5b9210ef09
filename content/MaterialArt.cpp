// Materials of the road and its scenery, and the skies of the worlds:
//
//   mat/vertex_lit   "Vertex Colored": every road and scenery mesh, lit by the sun and the ambient
//   mat/glow         "Unlit" vertex colours: lamps, lit windows, neon and reflectors
//   mat/sea          "Standard", deep blue and glossy: the sea beside the coast road
//   sky/day          "Skybox": clear blue day with a few clouds (the first world)
//   sky/sunset       "Skybox": orange evening haze (the second world)
//   sky/night        "Skybox": deep blue winter night (the third world)

#include <memory>

#include "engine/content/ArtRegistry.h"
#include "engine/render/Material.h"

namespace content {

namespace {

using engine::Color;
using engine::Material;

std::unique_ptr<engine::Object> Sky(const char* name, const Color& top, const Color& horizon, const Color& bottom,
                                    float exposure, float clouds) {
    auto sky = std::make_unique<Material>(name, "Skybox");
    sky->SetColor(Material::SKY_TOP_ID, top);
    sky->SetColor(Material::SKY_HORIZON_ID, horizon);
    sky->SetColor(Material::SKY_BOTTOM_ID, bottom);
    sky->SetColor(Material::TINT_ID, Color(0.5f, 0.5f, 0.5f));
    sky->SetFloat(Material::EXPOSURE_ID, exposure);
    sky->SetFloat(Material::ROTATION_ID, 0.0f);
    sky->SetFloat("_Clouds", clouds);
    return sky;
}

}  // namespace

TR_REGISTER_ART(VertexLit, "mat/vertex_lit") { return std::make_unique<Material>("VertexLit", "Vertex Colored"); }

TR_REGISTER_ART(Glow, "mat/glow") { return std::make_unique<Material>("Glow", "Unlit"); }

TR_REGISTER_ART(Sea, "mat/sea") {
    auto sea = std::make_unique<Material>("Sea", "Standard");
    sea->SetColor(Color(0.1f, 0.36f, 0.55f));
    sea->SetFloat("_Glossiness", 0.85f);
    return sea;
}

TR_REGISTER_ART(SkyDay, "sky/day") {
    return Sky("SkyDay", Color(0.18f, 0.4f, 0.8f), Color(0.74f, 0.84f, 0.93f), Color(0.42f, 0.46f, 0.44f), 1.0f, 0.35f);
}

TR_REGISTER_ART(SkySunset, "sky/sunset") {
    return Sky("SkySunset", Color(0.3f, 0.32f, 0.6f), Color(0.98f, 0.66f, 0.42f), Color(0.5f, 0.36f, 0.3f), 1.05f,
               0.25f);
}

TR_REGISTER_ART(SkyNight, "sky/night") {
    return Sky("SkyNight", Color(0.02f, 0.03f, 0.1f), Color(0.12f, 0.16f, 0.3f), Color(0.05f, 0.06f, 0.1f), 1.0f, 0.1f);
}

}  // namespace content
