/*
 * Registers a light's fields for reflection, takes the light off the registry when it is
 * destroyed, and derives its direction from the transform.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

TR_REGISTER_TYPE(Light, Behaviour) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Field("cullingMask", &Light::cullingMask);
}

Light::~Light() { Unlist(); }


// Without a transform the light falls back to the world's forward axis.
Vector3 Light::direction() const {
    Transform* t = transform();
    return t ? t->forward() : Vector3::forward();
}

}  // namespace engine
