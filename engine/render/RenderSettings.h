#pragma once

#include <cstdint>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettingsData.h"

namespace engine {

// The scene's environment: sky, ambient light, fog and sun. Plain values read by the desktop
// renderer every frame; a world sets them all at once from a RenderSettingsData record.
class RenderSettings {
public:
    static Material* skybox() { return _data.skybox.Get(); }
    static void SetSkybox(Material* m) { _data.skybox = m; }

    static AmbientMode ambientMode() { return _data.ambientMode; }
    static void SetAmbientMode(AmbientMode m) { _data.ambientMode = m; }
    static Color ambientLight() { return _data.ambientLight; }
    static void SetAmbientLight(const Color& c) { _data.ambientLight = c; }
    static Color ambientSkyColor() { return _data.ambientLight; }
    static void SetAmbientSkyColor(const Color& c) { _data.ambientLight = c; }
    static Color ambientEquatorColor() { return _data.ambientEquatorColor; }
    static void SetAmbientEquatorColor(const Color& c) { _data.ambientEquatorColor = c; }
    static Color ambientGroundColor() { return _data.ambientGroundColor; }
    static void SetAmbientGroundColor(const Color& c) { _data.ambientGroundColor = c; }
    static float ambientIntensity() { return _data.ambientIntensity; }
    static void SetAmbientIntensity(float v) { _data.ambientIntensity = v; }

    static bool fog() { return _data.fog; }
    static void SetFog(bool on) { _data.fog = on; }
    static Color fogColor() { return _data.fogColor; }
    static void SetFogColor(const Color& c) { _data.fogColor = c; }
    static FogMode fogMode() { return _data.fogMode; }
    static void SetFogMode(FogMode m) { _data.fogMode = m; }
    static float fogStartDistance() { return _data.fogStartDistance; }
    static void SetFogStartDistance(float v) { _data.fogStartDistance = v; }
    static float fogEndDistance() { return _data.fogEndDistance; }
    static void SetFogEndDistance(float v) { _data.fogEndDistance = v; }
    static float fogDensity() { return _data.fogDensity; }
    static void SetFogDensity(float v) { _data.fogDensity = v; }

    static Light* sun() { return _data.sun.Get(); }
    static void SetSun(Light* l) { _data.sun = l; }
    // The light the renderer treats as the sun: `sun` while it is enabled on an active object,
    // else the first such directional light, else none.
    static Light* ResolveSun();

    // Asks the renderer to derive the environment lighting again (after a change of sky).
    static void UpdateEnvironment() { ++_environmentVersion; }
    static uint32_t environmentVersion() { return _environmentVersion; }

    static const RenderSettingsData& Current() { return _data; }
    static void Set(const RenderSettingsData& data);
    // Back to the start-up settings.
    static void Reset() { Set(RenderSettingsData()); }

private:
    static inline RenderSettingsData _data;
    static inline uint32_t _environmentVersion = 1;
};

}  // namespace engine
