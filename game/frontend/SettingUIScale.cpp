#include "game/frontend/SettingUIScale.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

TR_REGISTER_TYPE(SettingUIScale, MonoBehaviour) {
    TR_FIELD(_enabled);
    TR_FIELD(debugMode);
    TR_FIELD(objectToScale);
    TR_FIELD(scaleType);
    TR_FIELD(referenceObjectTransform);
}

void SettingUIScale::Update() {
    const Vector3 p = transform()->position();
    if (debugMode) Log::Error(fmt::format("{} position ({}, {}, {})", gameObject()->name(), p.x, p.y, p.z));
    Transform* target = objectToScale.Get();
    Transform* reference = referenceObjectTransform.Get();
    if (!_enabled || !target || !reference) return;
    const Vector3 r = reference->position();
    // BottomLeft: the marker is the panel's lower left corner, so above and right of the reference
    // leaves room to grow. TopRight mirrors it.
    const float sign = scaleType == ScaleType::BottomLeft ? 1.0f : -1.0f;
    const float dx = (p.x - r.x) * sign, dy = (p.y - r.y) * sign;
    float step = 0.0f;
    if (dx > 0.0f && dy > 0.0f) step = STEP;
    else if ((dy < 0.0f && dx != 0.0f) || (dx < 0.0f && dy != 0.0f)) step = -STEP;
    if (step != 0.0f) target->SetLocalScale(target->localScale() + Vector3(step, step, step));
}

}  // namespace game
