#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/RegistryListed.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class LightType : int32_t { Directional = 0, Point = 1, Spot = 2 };
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

// A light source. Directional and spot lights shine along their transform's forward (+z);
// point and spot lights reach `range` metres.
class Light final : public RegistryListed<Light> {
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0..1
    float range = 10.0f;          // metres
    float spotAngle = 30.0f;      // full cone angle, degrees
    uint32_t cullingMask = ~0u;   // layers lit

    // Where the light shines: its transform's forward.
    Vector3 direction() const;

private:
    friend class RenderRegistry;
    int32_t _registryIndex = -1;
};

}  // namespace engine
