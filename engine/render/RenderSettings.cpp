/*
 * Picks the light used as sun and replaces the settings record whole.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

Light* RenderSettings::ResolveSun() {
    Light* s = _data.sun.Get();
    if (s && s->isActiveAndEnabled()) return s;
    // Listing order decides, so a light switched off and on again loses precedence.
    for (Light* l : RenderRegistry::Lights())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

void RenderSettings::Set(const RenderSettingsData& data) {
    _data = data;
    UpdateEnvironment();
}

}  // namespace engine
