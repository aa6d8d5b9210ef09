/*
 * Registers the light's fields for reflection, unlists the light on destruction, and takes its
 * direction from the transform, or plain forward when there is none.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

TR_REGISTER_TYPE(Light, Behaviour) {
    TR_FIELD(type);
    TR_FIELD(color);
    TR_FIELD(intensity);
    TR_FIELD(shadows);
    TR_FIELD(shadowStrength);
    TR_FIELD(range);
    TR_FIELD(spotAngle);
    TR_FIELD(cullingMask);
}

Light::~Light() { Unlist(); }


Vector3 Light::direction() const {
    Transform* t = transform();
    return t ? t->forward() : Vector3::forward();
}

}  // namespace engine
