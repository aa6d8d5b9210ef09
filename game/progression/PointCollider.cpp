#include "game/progression/PointCollider.h"

#include "engine/core/Reflect.h"
#include "engine/physics2d/Collider2D.h"
#include "game/progression/SpinManager.h"
#include "game/progression/SpinPart.h"

namespace game {

namespace {
// The reel this part belongs to: the page above it, else the one the scene has.
SpinManager* SpinOwnerOf(const engine::Component& c) {
    if (auto* spin = c.GetComponentInParent<SpinManager>()) return spin;
    return SpinManager::Instance();
}
}  // namespace

TR_REGISTER_TYPE(PointCollider, MonoBehaviour) {}

void PointCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->GetComponent<SpinPart>()) return;
    if (SpinManager* spin = SpinOwnerOf(*this)) spin->HitStart();
}

void PointCollider::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other || !other->GetComponent<SpinPart>()) return;
    if (SpinManager* spin = SpinOwnerOf(*this)) spin->HitEnd();
}

}  // namespace game
