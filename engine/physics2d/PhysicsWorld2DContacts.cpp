// Delivery of the contacts Box2D reported during the step. Callbacks may deactivate or destroy
// objects (a destroyed collider leaves Box2D at once and reports its ended contacts, which are
// stale by their serials); only events whose two colliders are still there are delivered.
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsState2D.h"

namespace engine {

void PhysicsWorld2D::Deliver() {
    if (_delivering) return;
    _delivering = true;
    // Indexed: a callback that destroys a collider appends to the list.
    const size_t count = _events.size();
    for (size_t i = 0; i < count; ++i) {
        Event e = _events[i];
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    _events.clear();
    _delivering = false;
}

void PhysicsWorld2D::DeliverSide(const Event& e, bool sideA) {
    auto still = [this](uint32_t slot, uint32_t serial) -> Collider2D* {
        const Slot& s = _slots[slot];
        if (!s.collider || s.serial != serial || !s.body) return nullptr;
        GameObject* go = s.collider->gameObject();
        if (!go || !go->activeInHierarchy() || go->IsDestroyPending() || !s.collider->enabled()) return nullptr;
        return s.collider;
    };
    Collider2D* self = sideA ? still(e.a, e.serialA) : still(e.b, e.serialB);
    Collider2D* other = sideA ? still(e.b, e.serialB) : still(e.a, e.serialA);
    if (!self || !other) return;
    Handle<GameObject> receiver(self->gameObject());
    Collision2D collision{self, other, sideA ? e.normal : Vector2(-e.normal.x, -e.normal.y)};
    for (size_t i = 0; i < receiver->Components().size(); ++i) {
        auto* mb = dynamic_cast<MonoBehaviour*>(receiver->Components()[i].get());
        if (!mb) continue;
        if (e.trigger) {
            if (e.kind == EventKind::Enter)
                mb->OnTriggerEnter2D(other);
            else
                mb->OnTriggerExit2D(other);
        } else {
            if (e.kind == EventKind::Enter)
                mb->OnCollisionEnter2D(collision);
            else
                mb->OnCollisionExit2D(collision);
        }
        // A callback may have taken either side away.
        GameObject* r = receiver.Get();
        if (!r || !r->activeInHierarchy()) return;
        if (!(sideA ? still(e.a, e.serialA) : still(e.b, e.serialB))) return;
        if (!(sideA ? still(e.b, e.serialB) : still(e.a, e.serialA))) return;
    }
}

}  // namespace engine
