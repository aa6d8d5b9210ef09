#include "game/race/EffectActivity.h"

#include "engine/core/Reflect.h"

namespace game {

using EffectSpawnParameters = EffectActivity::EffectSpawnParameters;
TR_REGISTER_NAMED(EffectActivity_EffectSpawnParameters, EffectSpawnParameters, void,
                  "EffectActivity.EffectSpawnParameters") {
    t.Field("spawnTransform", &EffectSpawnParameters::spawnTransform);
    t.Field("spawnOffset", &EffectSpawnParameters::spawnOffset);
    t.Field("spawnPoint", &EffectSpawnParameters::spawnPoint);
    t.Field("shouldParentToTransform", &EffectSpawnParameters::shouldParentToTransform);
}

TR_REGISTER_TYPE(EffectActivity, MonoBehaviour) {
    t.Field("effectType", &EffectActivity::effectType);
    t.Handler<&EffectActivity::Spawn>("Spawn");
    t.Handler<&EffectActivity::SpawnInPoint>("SpawnInPoint");
}

}  // namespace game
