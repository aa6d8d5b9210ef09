#include "game/frontend/SettingUIScale.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

TR_REGISTER_TYPE(SettingUIScale, MonoBehaviour) {
    TR_FIELD(_enabled);
    TR_FIELD(debugMode);
    TR_FIELD(objectToScale);
    TR_FIELD(scaleType);
    TR_FIELD(referenceObjectTransform);
}

namespace {

// Where an object lies: a UI object's pivot on screen, anything else its world position.
Vector3 PlaceOf(const Transform& t) {
    if (auto* rect = t.gameObject()->GetComponent<RectTransform>()) return rect->position();
    return t.position();
}

}  // namespace

void SettingUIScale::Update() {
    const Vector3 p = PlaceOf(*transform());
    if (debugMode) Log::Error(fmt::format("{} position ({}, {}, {})", gameObject()->name(), p.x, p.y, p.z));
    Transform* target = objectToScale.Get();
    Transform* reference = referenceObjectTransform.Get();
    if (!_enabled || !target || !reference) return;
    const Vector3 r = PlaceOf(*reference);
    // BottomLeft: the marker is the panel's lower left corner, so above and right of the reference
    // leaves room to grow. TopRight mirrors it.
    const float sign = scaleType == ScaleType::BottomLeft ? 1.0f : -1.0f;
    const float dx = (p.x - r.x) * sign, dy = (p.y - r.y) * sign;
    float step = 0.0f;
    if (dx > 0.0f && dy > 0.0f) step = STEP;
    else if ((dy < 0.0f && dx != 0.0f) || (dx < 0.0f && dy != 0.0f)) step = -STEP;
    if (step == 0.0f) return;
    const Vector3 scale = target->localScale();
    if (step > 0.0f && scale.x > 0.0f) {
        // A step that carries the marker past the reference would be taken back the next frame,
        // and the panel would flicker between the two sizes for ever: the panel stops short.
        const Vector3 o = PlaceOf(*target);
        const float grow = (scale.x + step) / scale.x;
        const float nx = (o.x + (p.x - o.x) * grow - r.x) * sign, ny = (o.y + (p.y - o.y) * grow - r.y) * sign;
        if (nx <= 0.0f || ny <= 0.0f) return;
    }
    target->SetLocalScale(scale + Vector3(step, step, step));
}

}  // namespace game
