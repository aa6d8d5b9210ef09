#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

// Skybox: ambient light from the sky material; Trilight: sky, equator and ground colours
// blended by the surface's facing; Flat: ambientLight everywhere.
enum class AmbientMode : int32_t { Skybox = 0, Trilight = 1, Flat = 2 };
enum class FogMode : int32_t { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

// The scene's environment as one record, so that content can give each world its own sky,
// ambient light, fog and sun. The defaults are the engine's start-up settings.
struct RenderSettingsData {
    // A "Skybox" material: "_Rotation" turns it about the up axis (degrees), "_Tint" and
    // "_Exposure" colour it; "_SkyTop", "_SkyHorizon" and "_SkyBottom", when set, give a gradient.
    Handle<Material> skybox;
    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientLight = Color(0.45f, 0.48f, 0.55f);  // flat colour, and the sky colour of Trilight
    Color ambientEquatorColor = Color(0.35f, 0.35f, 0.35f);
    Color ambientGroundColor = Color(0.20f, 0.18f, 0.15f);
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f);
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0.0f;  // metres from the camera, Linear
    float fogEndDistance = 300.0f;  // metres from the camera, Linear
    float fogDensity = 0.01f;       // Exponential and ExponentialSquared
    // The directional light that stands for the sun; none lets the renderer take the first
    // active directional light.
    Handle<Light> sun;

    // Makes these the scene's render settings and refreshes the environment lighting.
    void Apply() const;
};

}  // namespace engine
