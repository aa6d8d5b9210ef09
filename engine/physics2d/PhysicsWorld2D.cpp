/*
 * Mirrors active colliders into a b2World and steps it once per engine fixed step. Each collider
 * owns a slot, and its index ties together the collider, the Box2D fixture's user data and the
 * recorded events. FixedStep first syncs the slots from the objects, then steps Box2D while the
 * listener queues contacts, copies dynamic results back, and only then delivers the queue. Bodies
 * are created in the sync rather than at registration, so a collider has no body until the sync
 * that follows.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/PhysicsState2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Worlds register here so that Current can find the one whose runtime is the current one; with two
// on one runtime, the first created is returned.
std::vector<PhysicsWorld2D*>& Worlds2D() {
    static std::vector<PhysicsWorld2D*> worlds;
    return worlds;
}

// Box2D refuses shapes thinner than its slop; a flattened collider stays a sliver instead.
constexpr float MIN_EXTENT = 0.001f;
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;

// The caller must have checked that the collider has a game object. A RectTransform takes
// precedence over the transform. Scale keeps its sign, so a mirrored object also mirrors its
// collider's offset.
Pose2D PoseOf(const Collider2D& c) {
    Pose2D pose;
    if (const auto* rt = c.gameObject()->GetComponent<RectTransform>()) {
        Vector3 p = rt->position();
        pose.position = {p.x, p.y};
        pose.scale = rt->screenScale();
        pose.angle = rt->screenRotation();
        pose.onScreen = true;
        return pose;
    }
    const Transform* t = c.transform();
    Vector3 p = t->position();
    Vector3 s = t->lossyScale();
    pose.position = {p.x, p.y};
    pose.scale = {s.x, s.y};
    pose.angle = t->eulerAngles().z;
    return pose;
}

}  // namespace


// One object serves as both listener and filter. It reaches slots through fixture user data, so it
// never needs the collider pointers themselves.
class PhysicsWorld2D::Listener final : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld2D& world) : _world(world) {}

    void BeginContact(b2Contact* contact) override { Record(contact, EventKind::Enter); }
    void EndContact(b2Contact* contact) override { Record(contact, EventKind::Exit); }

    // Replaces Box2D's own category and mask filter with the project's layer matrix. It applies to
    // sensors too, so layers that do not collide give no trigger events either. The shift needs
    // layers in the range 0 to 31.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        uint32_t sa = 0;
        uint32_t sb = 0;
        if (!b2::SlotOf(a, sa) || !b2::SlotOf(b, sb)) return true;
        return Physics::LayersCollide(1u << _world._slots[sa].layer, 1u << _world._slots[sb].layer);
    }

private:
    // Contacts are queued because Box2D locks its world during Step, while a callback may destroy
    // bodies. The serials are stored as they are now, so DeliverSide can tell if a slot has since
    // lost its body. Besides Step, DestroyBody also gets here, by ending the body's contacts.
    void Record(b2Contact* contact, EventKind kind) {
        uint32_t sa = 0;
        uint32_t sb = 0;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!b2::SlotOf(fa, sa) || !b2::SlotOf(fb, sb)) return;
        Event e{kind, fa->IsSensor() || fb->IsSensor(), sa, sb, _world._slots[sa].serial, _world._slots[sb].serial, {}};
        // Sensor contacts have no manifold and an ended one no longer touches, so in both cases
        // the normal stays zero. Box2D's normal points from fixture A to fixture B, matching the
        // event's a and b.
        if (kind == EventKind::Enter && !e.trigger) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            e.normal = b2::ToVector2(manifold.normal);
        }
        _world._events.push_back(e);
    }

    PhysicsWorld2D& _world;
};

struct PhysicsWorld2D::Box2D {
    explicit Box2D(PhysicsWorld2D& owner) : world(b2Vec2(0.0f, -9.81f)), listener(owner) {
        world.SetContactListener(&listener);
        world.SetContactFilter(&listener);
        world.SetAllowSleeping(false);  // a resting trigger must still see what moves into it
    }
    b2World world;
    Listener listener;
};

PhysicsWorld2D::PhysicsWorld2D(Runtime& runtime) : _runtime(runtime), _box2d(std::make_unique<Box2D>(*this)) {
    _slots.reserve(64);
    _events.reserve(64);
    Worlds2D().push_back(this);
    _runtime.AddSystem(this);
    ScanScenes();
}

// Colliders can outlive the world, so their back pointers are cleared; otherwise ~Collider2D would
// call Forget on a dead world. The slot and event vectors are destroyed before _box2d, so nothing
// may be recorded from then on.
PhysicsWorld2D::~PhysicsWorld2D() {
    _runtime.RemoveSystem(this);
    for (Slot& s : _slots) {
        if (!s.collider) continue;
        s.collider->_world = nullptr;
        s.collider->_slot = -1;
    }
    // The bodies go with the b2World; contacts ending then are nobody's business.
    _box2d->world.SetContactListener(nullptr);
    auto& worlds = Worlds2D();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

PhysicsWorld2D* PhysicsWorld2D::Current() {
    if (!Runtime::Exists()) return nullptr;
    Runtime* rt = &Runtime::Current();
    for (PhysicsWorld2D* w : Worlds2D())
        if (&w->_runtime == rt) return w;
    return nullptr;
}

void PhysicsWorld2D::SetGravity(Vector2 value) {
    _gravity = value;
    _box2d->world.SetGravity(b2::ToB2(value));
}

int PhysicsWorld2D::BodyCount() const { return _box2d->world.GetBodyCount(); }

// Reads the live Box2D value, not the one cached in the Rigidbody2D. Gives zero while the body is
// not in the simulation, for example between Register and the next sync.
Vector2 PhysicsWorld2D::VelocityOf(const Rigidbody2D& body) const {
    for (const Slot& s : _slots)
        if (s.body && s.collider && s.collider->attachedRigidbody() == &body)
            return b2::ToVector2(s.body->GetLinearVelocity());
    return {};
}

// Picks up colliders whose objects became active before this world existed; later ones join
// through OnHierarchyActiveChanged. Disabled colliders are registered as well, since SyncSlot
// checks that on each pass.
void PhysicsWorld2D::ScanScenes() {
    for (const auto& scene : _runtime.Scenes()) {
        if (scene->isLibrary()) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            GameObject* go = scene->ObjectAt(i);
            if (!go->activeInHierarchy()) continue;
            for (const auto& comp : go->Components())
                if (auto* c = dynamic_cast<Collider2D*>(comp.get())) Register(*c);
        }
    }
}

// Reuses a freed slot before growing the vector. Growth may move the slots, so fixtures, events
// and colliders hold an index, never a Slot pointer.
void PhysicsWorld2D::Register(Collider2D& c) {
    if (c._world) return;
    uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].collider = &c;
    c._world = this;
    c._slot = static_cast<int32_t>(index);
}

// The slot is emptied but not erased, because erasing would shift the indices of the others. Its
// serial lives on for the next collider that takes it.
void PhysicsWorld2D::Forget(Collider2D& c) {
    if (c._slot < 0) return;
    auto index = static_cast<uint32_t>(c._slot);
    Slot& s = _slots[index];
    Remove(s);
    s.collider = nullptr;
    c._world = nullptr;
    c._slot = -1;
    _freeSlots.push_back(index);
}

void PhysicsWorld2D::Remove(Slot& s) {
    // Events recorded before this point carry the old serial, so DeliverSide drops them.
    ++s.serial;
    if (!s.body) return;
    _box2d->world.DestroyBody(s.body);
    s.body = nullptr;
    s.fixture = nullptr;
}

void PhysicsWorld2D::SyncColliders() {
    for (uint32_t i = 0; i < _slots.size(); ++i) SyncSlot(i);
}

void PhysicsWorld2D::SyncSlot(uint32_t index) {
    Slot& s = _slots[index];
    Collider2D* c = s.collider;
    if (!c) return;
    GameObject* go = c->gameObject();
    // The collider leaves Box2D but keeps its slot, so it comes back on a later sync without
    // registering again.
    if (!go || !go->activeInHierarchy() || !c->enabled() || c->IsDestroyPending()) {
        Remove(s);
        return;
    }
    Pose2D pose = PoseOf(*c);
    Rigidbody2D* rb = c->attachedRigidbody();
    auto type = rb ? rb->bodyType() : Rigidbody2D::BodyType::Static;
    Collider2DShape shape = c->Shape();
    // Box2D shapes cannot be rescaled in place, so a scale change needs a new fixture, whereas a
    // change of position or angle only needs SetTransform below.
    bool rebuild = !s.body || !(shape == s.shape) || !(pose.scale == s.scale) || c->isTrigger() != s.trigger ||
                   type != s.type || c->density() != s.density || c->friction() != s.friction;
    if (rebuild) {
        Remove(s);
        s.shape = shape;
        s.scale = pose.scale;
        s.trigger = c->isTrigger();
        s.type = type;
        s.density = c->density();
        s.friction = c->friction();
        s.layer = go->layer();

        b2BodyDef def;
        def.type = type == Rigidbody2D::BodyType::Dynamic     ? b2_dynamicBody
                   : type == Rigidbody2D::BodyType::Kinematic ? b2_kinematicBody
                                                              : b2_staticBody;
        def.position = b2::ToB2(pose.position);
        def.angle = pose.angle * b2::DEG_TO_RAD;
        def.allowSleep = false;
        s.body = _box2d->world.CreateBody(&def);

        b2FixtureDef fd;
        fd.isSensor = s.trigger;
        fd.density = s.density;
        fd.friction = s.friction;
        b2::SetSlot(fd, index);
        // The offset is scaled but not rotated, since the body carries the angle. Offset (1, 0) at
        // scale (-2, 1) gives centre (-2, 0).
        Vector2 centre(shape.offset.x * pose.scale.x, shape.offset.y * pose.scale.y);
        b2PolygonShape box;
        b2CircleShape circle;
        if (shape.kind == Collider2DShape::Kind::Box) {
            // SetAsBox takes half extents: size (2, 0) at scale (1, 1) gives 1 and, through the
            // minimum, 0.001.
            float hx = std::max(std::fabs(shape.size.x * pose.scale.x) * 0.5f, MIN_EXTENT);
            float hy = std::max(std::fabs(shape.size.y * pose.scale.y) * 0.5f, MIN_EXTENT);
            box.SetAsBox(hx, hy, b2::ToB2(centre), 0.0f);
            fd.shape = &box;
        } else {
            circle.m_p = b2::ToB2(centre);
            // A circle cannot become an ellipse, so the larger absolute scale wins: radius 0.5 at
            // scale (2, -3) gives 1.5.
            circle.m_radius = std::max(shape.size.x * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y)),
                                       MIN_EXTENT);
            fd.shape = &circle;
        }
        s.fixture = s.body->CreateFixture(&fd);
        s.pose = pose;
    }
    // Box2D does not ask ShouldCollide again for an existing contact unless its fixture is
    // refiltered. The slot's layer must be set before the step, because the filter reads it from
    // there.
    if (go->layer() != s.layer) {
        s.layer = go->layer();
        s.fixture->Refilter();
    }
    if (s.gravityScale != (rb ? rb->gravityScale() : 1.0f)) {
        s.gravityScale = rb ? rb->gravityScale() : 1.0f;
        s.body->SetGravityScale(s.gravityScale);
    }
    // Static and kinematic bodies follow their objects; a dynamic one only when moved from outside.
    if (!(pose == s.pose)) {
        s.body->SetTransform(b2::ToB2(pose.position), pose.angle * b2::DEG_TO_RAD);
        s.pose = pose;
    }
    if (rb && rb->_velocitySet) {
        s.body->SetLinearVelocity(b2::ToB2(rb->_velocity));
        rb->_velocitySet = false;
    }
}

// Poses are written back before delivery, so callbacks see objects where the step left them.
// Delivery comes last because callbacks may destroy colliders and empty their slots.
void PhysicsWorld2D::FixedStep(float dt) {
    SyncColliders();
    _box2d->world.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    ++_stepCount;
    WriteBack();
    Deliver();
}

void PhysicsWorld2D::WriteBack() {
    for (Slot& s : _slots) {
        if (!s.body || !s.collider || s.type != Rigidbody2D::BodyType::Dynamic) continue;
        Vector2 p = b2::ToVector2(s.body->GetPosition());
        float angle = s.body->GetAngle() * b2::RAD_TO_DEG;
        Rigidbody2D* rb = s.collider->attachedRigidbody();
        if (rb && !rb->_velocitySet) rb->_velocity = b2::ToVector2(s.body->GetLinearVelocity());
        // An on-screen body's pose is not written to its RectTransform, though its velocity has
        // been read back above.
        if (s.pose.onScreen) continue;
        Transform* t = s.collider->transform();
        Vector3 e = t->eulerAngles();
        // The simulation is planar, so z and the rotations about x and y are kept from the
        // transform.
        t->SetPositionAndRotation(Vector3(p.x, p.y, t->position().z), Quaternion::Euler(e.x, e.y, angle));
        // Read back from the transform rather than taken from p and angle: a body angle of 370
        // degrees may return as 10 after the quaternion. Storing what PoseOf reports lets the next
        // SyncSlot see no change and leave the body alone.
        s.pose = PoseOf(*s.collider);
    }
}

}  // namespace engine
