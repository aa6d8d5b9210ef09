/*
 * Exposes the environment record to reflection by field name and lets a record install itself as
 * the current settings. A new member needs its own line here to be reachable by name.
 */
#include "engine/render/RenderSettingsData.h"

#include "engine/core/Reflect.h"
#include "engine/render/RenderSettings.h"

namespace engine {

TR_REGISTER_RECORD(RenderSettingsData) {
    t.Field("skybox", &RenderSettingsData::skybox);
    t.Field("ambientMode", &RenderSettingsData::ambientMode);
    t.Field("ambientLight", &RenderSettingsData::ambientLight);
    t.Field("ambientEquatorColor", &RenderSettingsData::ambientEquatorColor);
    t.Field("ambientGroundColor", &RenderSettingsData::ambientGroundColor);
    t.Field("ambientIntensity", &RenderSettingsData::ambientIntensity);
    t.Field("fog", &RenderSettingsData::fog);
    t.Field("fogColor", &RenderSettingsData::fogColor);
    t.Field("fogMode", &RenderSettingsData::fogMode);
    t.Field("fogStartDistance", &RenderSettingsData::fogStartDistance);
    t.Field("fogEndDistance", &RenderSettingsData::fogEndDistance);
    t.Field("fogDensity", &RenderSettingsData::fogDensity);
    t.Field("sun", &RenderSettingsData::sun);
}

// Replaces every setting, so a record that changes only fog also puts ambientIntensity back to its
// default of 1.0.
void RenderSettingsData::Apply() const { RenderSettings::Set(*this); }

}  // namespace engine
