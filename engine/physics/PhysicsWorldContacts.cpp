// Contacts are gathered after every sub-step (a fast pair may touch and part within one step),
// merged per pair of colliders, compared with the previous step's pairs, and delivered once the
// step is over. Collider changes made by the callbacks wait until the delivery ends.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A static collider has no body, so it counts as unmoving here, just like one on a kinematic body.
bool OnDynamicBody(const ColliderState& s) { return s.body && !s.body->isKinematic(); }

// Multiplying spreads the key's bits upwards, and the shift brings the well-mixed upper bits down
// to where the table's mask reads them.
uint64_t Mix(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; }

}  // namespace

// Open addressing with linear probing. A slot is filled only while its stamp equals _stamp, so a
// new stamp empties the table without touching it. The table must be a non-empty power of two, as
// the mask is its size minus one, and it stays at most half full so that a probe ends: 8 slots
// take 4 pairs, and the fifth grows them to 16. The result is an index because adding a pair may
// move _current.
uint32_t PhysicsWorld::FindOrAddPair(uint64_t key) {
    if ((_current.size() + 1) * 2 > _slots.size()) {
        // Grows only when a step has more pairs than any before it.
        _slots.assign(_slots.size() * 2, PairSlot{});
        size_t mask = _slots.size() - 1;
        // The slots were wiped, so each pair is entered again from _current under its old index.
        // Keys are unique there, so only a free place is looked for.
        for (uint32_t i = 0; i < _current.size(); ++i) {
            size_t j = Mix(_current[i].key) & mask;
            while (_slots[j].stamp == _stamp) j = (j + 1) & mask;
            _slots[j] = {_current[i].key, _stamp, i};
        }
    }
    size_t mask = _slots.size() - 1;
    size_t j = Mix(key) & mask;
    for (;;) {
        PairSlot& slot = _slots[j];
        // Slots are not freed one by one within a stamp, so the first unfilled one proves that the
        // key is absent.
        if (slot.stamp != _stamp) {
            slot = {key, _stamp, static_cast<uint32_t>(_current.size())};
            _current.emplace_back();
            _current.back().key = key;
            return slot.index;
        }
        if (slot.key == key) return slot.index;
        j = (j + 1) & mask;
    }
}

// Same probe as FindOrAddPair but without adding; null when the key is absent. The pointer goes
// into _current and lasts only until that list grows or is reordered.
const PhysicsWorld::PairData* PhysicsWorld::FindPair(uint64_t key) const {
    size_t mask = _slots.size() - 1;
    for (size_t j = Mix(key) & mask; _slots[j].stamp == _stamp; j = (j + 1) & mask)
        if (_slots[j].key == key) return &_current[_slots[j].index];
    return nullptr;
}

// The lower id takes the upper 32 bits, so the order of the arguments does not matter: ids 7 and 3
// give (3 << 32) | 7 either way. Sorting by key sorts by lower id, then by higher.
uint64_t PhysicsWorld::PairKey(const ColliderState& s0, const ColliderState& s1) {
    return s0.id < s1.id ? (static_cast<uint64_t>(s0.id) << 32) | s1.id : (static_cast<uint64_t>(s1.id) << 32) | s0.id;
}

// Finds or starts the pair's record for this step. swapped reports that s1 became side a, and the
// caller must then flip whatever it measured relative to s0. The reference holds only until the
// next pair is added.
PhysicsWorld::PairData& PhysicsWorld::OpenPair(ColliderState& s0, ColliderState& s1, bool trigger, int substep,
                                               bool& swapped) {
    swapped = s1.id < s0.id;
    ColliderState& sa = swapped ? s1 : s0;
    ColliderState& sb = swapped ? s0 : s1;
    PairData& p = _current[FindOrAddPair(PairKey(sa, sb))];
    // A lastSubstep of -1 marks a fresh record. Handles, serials and velocities are set at the
    // first touch and stay for the whole step.
    if (p.lastSubstep < 0) {
        p.a = sa.owner.collider;
        p.b = sb.owner.collider;
        p.serialA = sa.serial;
        p.serialB = sb.serial;
        p.trigger = trigger;
        p.impulse = Vector3();
        Vector3 va = sa.body ? sa.body->_state->stepVelocity : Vector3();
        Vector3 vb = sb.body ? sb.body->_state->stepVelocity : Vector3();
        p.relativeVelocity = va - vb;
    }
    // Contact points are those of the latest sub-step that touched, while the impulse keeps adding
    // up. A pair touching in sub-steps 0 and 2 ends with the points of 2 and the impulses of both.
    if (p.lastSubstep != substep) {
        p.lastSubstep = substep;
        p.contactCount = 0;
    }
    return p;
}

void PhysicsWorld::GatherContacts(int substep) {
    btCollisionDispatcher& dispatcher = _bullet->dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        PhysicsOwner* w0 = OwnerOf(m->getBody0());
        PhysicsOwner* w1 = OwnerOf(m->getBody1());
        if (!w0 || !w1) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps manifold points for shapes that are merely near each other, so the
            // distance decides what counts as a touch.
            if (pt.getDistance() > TOUCH_DISTANCE) continue;
            // A compound body is one Bullet object, so the point's child index is needed to tell
            // which of its colliders touched.
            PhysicsOwner* o0 = ColliderOwnerOf(w0, pt.m_index0);
            PhysicsOwner* o1 = ColliderOwnerOf(w1, pt.m_index1);
            if (!o0 || !o1 || o0 == o1) continue;
            ColliderState& s0 = *o0->colliderState;
            ColliderState& s1 = *o1->colliderState;
            bool trigger = s0.trigger || s1.trigger;
            // Unmoving colliders and kinematic bodies touching each other raise nothing.
            if (!trigger && !OnDynamicBody(s0) && !OnDynamicBody(s1)) continue;
            bool swap = false;
            PairData& p = OpenPair(s0, s1, trigger, substep, swap);
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normal = bt::ToVector3(pt.m_normalWorldOnB);
            // With the sides swapped, a is on body 1, so the normal has to turn round to keep
            // pointing towards a.
            if (swap) normal = -normal;
            if (p.contactCount < MAX_PAIR_CONTACTS) {
                ContactData& cd = p.contacts[static_cast<size_t>(p.contactCount++)];
                cd.point = bt::ToVector3((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
                cd.normal = normal;
                cd.separation = pt.getDistance();
            }
            // Added even when the contact array is full, so the pair's impulse covers points
            // beyond MAX_PAIR_CONTACTS too.
            p.impulse += normal * pt.m_appliedImpulse;
        }
    }
}

// Merges two lists sorted by key; _previous was sorted here a step ago, when it was _current.
// Previous keys 3 and 5 against current keys 5 and 8 give Exit for 3, Stay for 5 and Enter for 8.
// Events hold indices into both lists, so neither may change until Deliver has gone through them.
void PhysicsWorld::BuildEvents() {
    std::sort(_current.begin(), _current.end(), [](const PairData& x, const PairData& y) { return x.key < y.key; });
    _events.clear();
    // A pair from the last step is still the same pair only while both colliders have stayed in
    // the simulation; one that left (deactivated, disabled, rebuilt, destroyed) ends without Exit.
    auto stillThere = [](const PairData& p) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        return a && b && a->_state->mode != ColliderMode::None && b->_state->mode != ColliderMode::None &&
               a->_state->serial == p.serialA && b->_state->serial == p.serialB;
    };
    size_t i = 0;
    size_t j = 0;
    while (i < _previous.size() || j < _current.size()) {
        if (j == _current.size() || (i < _previous.size() && _previous[i].key < _current[j].key)) {
            if (stillThere(_previous[i])) _events.push_back({EventKind::Exit, true, static_cast<uint32_t>(i)});
            ++i;
        } else if (i == _previous.size() || _current[j].key < _previous[i].key) {
            _events.push_back({EventKind::Enter, false, static_cast<uint32_t>(j)});
            ++j;
        } else {
            const PairData& old = _previous[i];
            const PairData& now = _current[j];
            // A changed serial means a collider was attached anew in between, so the same key
            // begins again with Enter, and no Exit is sent for the old pair.
            bool same = old.serialA == now.serialA && old.serialB == now.serialB && old.trigger == now.trigger;
            _events.push_back({same ? EventKind::Stay : EventKind::Enter, false, static_cast<uint32_t>(j)});
            ++i;
            ++j;
        }
    }
}

// While _delivering is set, Flush and SyncTransforms return at once, so a callback cannot alter
// the simulation in the middle of the loop. Side a, the lower id, hears of each event first.
void PhysicsWorld::Deliver() {
    _delivering = true;
    for (const Event& e : _events) {
        const PairData& p = e.fromPrevious ? _previous[e.index] : _current[e.index];
        DeliverSide(p, e.kind, true);
        DeliverSide(p, e.kind, false);
    }
    _delivering = false;
    // This step's sorted pairs become the next comparison's previous ones; the older list is
    // cleared but keeps its memory.
    std::swap(_previous, _current);
    _current.clear();
    // Has to follow the reset of _delivering, or it would return without applying what the
    // callbacks queued.
    Flush();
}

// Tells one side of a pair about the other. The receivers are the collider's own object and, if it
// is a different one, its body's object. Handles are used because any callback may destroy or
// deactivate either side.
void PhysicsWorld::DeliverSide(const PairData& pair, EventKind kind, bool sideA) {
    Handle<Collider> selfHandle = sideA ? pair.a : pair.b;
    Handle<Collider> otherHandle = sideA ? pair.b : pair.a;
    Collider* self = selfHandle.Get();
    Collider* other = otherHandle.Get();
    if (!self || !other) return;
    Handle<GameObject> selfObject(self->gameObject());
    Handle<GameObject> otherObject(other->gameObject());
    auto live = [&]() {
        GameObject* s = selfObject.Get();
        GameObject* o = otherObject.Get();
        return selfHandle && otherHandle && s && o && s->activeInHierarchy() && o->activeInHierarchy() &&
               !s->IsDestroyPending() && !o->IsDestroyPending();
    };
    // Callbacks of earlier events, or of the pair's other side, may already have ended this one.
    if (!live()) return;

    Rigidbody* selfBody = self->attachedRigidbody();
    GameObject* receivers[2] = {self->gameObject(), nullptr};
    // With body and collider on the same object there is one receiver, so its components are not
    // called twice.
    if (selfBody && selfBody->gameObject() != receivers[0]) receivers[1] = selfBody->gameObject();

    if (!pair.trigger) {
        // One Collision object and one contact array serve all deliveries, so what a callback
        // receives is overwritten by a later one.
        Collision& c = _collision;
        c._collider = other;
        c._rigidbody = other->attachedRigidbody();
        c._gameObject = other->gameObject();
        c._transform = c._rigidbody ? c._rigidbody->transform() : other->transform();
        c._relativeVelocity = sideA ? pair.relativeVelocity : -pair.relativeVelocity;
        // An Exit reads last step's record, whose impulse and points no longer apply, so both are
        // left empty. The relative velocity is still the one from that step.
        c._impulse = kind == EventKind::Exit ? Vector3() : (sideA ? pair.impulse : -pair.impulse);
        int count = kind == EventKind::Exit ? 0 : pair.contactCount;
        for (int i = 0; i < count; ++i) {
            const ContactData& cd = pair.contacts[static_cast<size_t>(i)];
            _deliveryContacts[static_cast<size_t>(i)] = {cd.point, sideA ? cd.normal : -cd.normal, cd.separation, self,
                                                         other};
        }
        c._contacts = std::span<const ContactPoint>(_deliveryContacts.data(), static_cast<size_t>(count));
    }

    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        Handle<GameObject> receiverHandle(receiver);
        // Size and element are read afresh on each turn, as a callback may add or remove
        // components.
        for (size_t i = 0; i < receiver->Components().size(); ++i) {
            auto* mb = dynamic_cast<MonoBehaviour*>(receiver->Components()[i].get());
            if (!mb) continue;
            if (pair.trigger) {
                switch (kind) {
                    case EventKind::Enter:
                        mb->OnTriggerEnter(other);
                        break;
                    case EventKind::Stay:
                        mb->OnTriggerStay(other);
                        break;
                    case EventKind::Exit:
                        mb->OnTriggerExit(other);
                        break;
                }
            } else {
                switch (kind) {
                    case EventKind::Enter:
                        mb->OnCollisionEnter(_collision);
                        break;
                    case EventKind::Stay:
                        mb->OnCollisionStay(_collision);
                        break;
                    case EventKind::Exit:
                        mb->OnCollisionExit(_collision);
                        break;
                }
            }
            // Checked after each callback: once a side or the receiver is gone or inactive, the
            // remaining components and receivers hear nothing more.
            if (!live() || !receiverHandle) return;
        }
    }
}

}  // namespace engine
