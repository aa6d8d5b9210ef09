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

Light::~Light() {
    if (_registryIndex >= 0) RenderRegistry::Remove(this);
}

void Light::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    Refresh();
}

void Light::OnEnabledChanged() { Refresh(); }

void Light::Refresh() {
    bool listed = _hierarchyActive && enabled();
    if (listed == _listed) return;
    _listed = listed;
    if (listed)
        RenderRegistry::Add(this);
    else
        RenderRegistry::Remove(this);
}

Vector3 Light::direction() const {
    Transform* t = transform();
    return t ? t->forward() : Vector3::forward();
}

}  // namespace engine
