/*
 * Registers the environment record's fields for reflection and hands a filled record to
 * RenderSettings.
 */
#include "engine/render/RenderSettingsData.h"

#include "engine/core/Reflect.h"
#include "engine/render/RenderSettings.h"

namespace engine {

TR_REGISTER_RECORD(RenderSettingsData) {
    TR_FIELD(skybox);
    TR_FIELD(ambientMode);
    TR_FIELD(ambientLight);
    TR_FIELD(ambientEquatorColor);
    TR_FIELD(ambientGroundColor);
    TR_FIELD(ambientIntensity);
    TR_FIELD(fog);
    TR_FIELD(fogColor);
    TR_FIELD(fogMode);
    TR_FIELD(fogStartDistance);
    TR_FIELD(fogEndDistance);
    TR_FIELD(fogDensity);
    TR_FIELD(sun);
}

// The whole record is passed on, so fields still at their defaults go with it.
void RenderSettingsData::Apply() const { RenderSettings::Set(*this); }

}  // namespace engine
