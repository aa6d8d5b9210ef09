#include "game/progression/PointCollider.h"

#include "engine/core/Reflect.h"
#include "engine/physics2d/Collider2D.h"
#include "game/progression/SpinManager.h"
#include "game/progression/SpinPart.h"

namespace game {

TR_REGISTER_TYPE(PointCollider, MonoBehaviour) {}

void PointCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->GetComponent<SpinPart>()) return;
    if (SpinManager* spin = SpinManager::Instance()) spin->HitStart();
}

void PointCollider::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other || !other->GetComponent<SpinPart>()) return;
    if (SpinManager* spin = SpinManager::Instance()) spin->HitEnd();
}

}  // namespace game
