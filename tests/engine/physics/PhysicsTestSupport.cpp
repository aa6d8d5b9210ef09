/*
 * Builds the scenes for the physics tests and records the contact callbacks as text. Note writes
 * one line for each callback and keeps details of the other collider, NoteCollision adds what only
 * a collision has, and the Count overloads search those lines. The fixture creates the world on
 * the headless runtime and steps it directly.
 */
#include "PhysicsTestSupport.h"

#include <algorithm>

#include "engine/core/Reflect.h"

namespace physicstest {

using namespace engine;

int ContactLog::Count(const std::string& event) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
        // In "car.TriggerEnter:gate" the dot is at 3 and the colon at 16, so the 12 characters
        // from 4 on are compared. The first dot is taken, so a receiver's name must not contain
        // one.
        size_t dot = e.find('.');
        size_t colon = e.find(':');
        return e.substr(dot + 1, colon - dot - 1) == event;
    }));
}

int ContactLog::Count(const std::string& event, const std::string& other) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
        size_t dot = e.find('.');
        return e.substr(dot + 1) == event + ":" + other;
    }));
}

void ContactLog::Note(const char* what, Collider* other) {
    events.push_back(name() + "." + what + ":" + (other ? other->gameObject()->name() : std::string("?")));
    lastCollider = other;
    lastObject = other ? other->gameObject() : nullptr;
    lastTag = other ? other->tag() : std::string();
    lastLayer = other ? other->gameObject()->layer() : -1;
}

void ContactLog::NoteCollision(const char* what, const Collision& c) {
    Note(what, c.collider());
    lastRigidbody = c.rigidbody();
    lastRelativeVelocity = c.relativeVelocity();
    lastImpulse = c.impulse();
    lastContacts.assign(c.contacts().begin(), c.contacts().end());
    // Runs inside the callback, so each test that logs a collision checks this too.
    EXPECT_EQ(c.gameObject(), c.collider()->gameObject());
}

TR_REGISTER_TYPE(ContactLog, MonoBehaviour) {}

PhysicsTest::PhysicsTest() {
    Physics::ResetSettings();
    _world = std::make_unique<PhysicsWorld>(runtime());
}

PhysicsTest::~PhysicsTest() {
    // The world goes before the settings are reset, and before the base class is destroyed with
    // the runtime it was built on.
    _world.reset();
    Physics::ResetSettings();
}

void PhysicsTest::Step(int count) {
    for (int i = 0; i < count; ++i) _world->FixedStep(DT);
}

GameObject* PhysicsTest::StaticBox(const std::string& name, const Vector3& position, const Vector3& size,
                                   GameObject* parent) {
    GameObject* go = Make(name, parent);
    // Set after the parent is attached, and in world space, so callers place child colliders by
    // world position as well.
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

Rigidbody* PhysicsTest::BodyBox(const std::string& name, const Vector3& position, const Vector3& size, float mass,
                                bool gravity) {
    GameObject* go = StaticBox(name, position, size);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(gravity);
    rb->SetAngularDrag(0.0f);
    return rb;
}

Rigidbody* PhysicsTest::Car(const std::string& name, const Vector3& position) {
    return BodyBox(name, position, Vector3(2.0f, 1.5f, 4.5f), 1200.0f, false);
}

}  // namespace physicstest
