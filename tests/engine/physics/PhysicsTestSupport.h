/*
 * Shared support for the physics tests: a fixture that owns a physics world and makes boxes with
 * or without a body, and two components that listen for contacts. A test builds its objects, adds
 * a ContactLog where it wants to hear callbacks, calls Step and then reads the log. ContactCounter
 * only adds to two integers, for tests where the listener itself must not allocate.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/HeadlessFixture.h"

namespace physicstest {

// Seconds passed to each FixedStep, so Step(50) simulates one second.
constexpr float DT = 0.02f;

// Writes every contact callback it receives as "<receiver>.<Event>:<other collider's object>".
class ContactLog : public engine::MonoBehaviour {
public:
    void OnTriggerEnter(engine::Collider* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider* other) override { Note("TriggerStay", other); }
    void OnTriggerExit(engine::Collider* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const engine::Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { NoteCollision("CollisionExit", c); }

    // Counts an event whatever the other object was; the overload below also asks for that
    // object's name.
    int Count(const std::string& event) const;
    int Count(const std::string& event, const std::string& other) const;

    // Kept in order of arrival, so a test can compare the whole sequence.
    std::vector<std::string> events;
    // The last collision seen, copied out of the callback.
    engine::Collider* lastCollider = nullptr;
    // Written by collision callbacks only, like the velocity, impulse and contacts below. A
    // trigger callback updates the collider, object, tag and layer but leaves these four as they
    // were.
    engine::Rigidbody* lastRigidbody = nullptr;
    engine::GameObject* lastObject = nullptr;
    std::string lastTag;
    // Is -1 until the first callback, and again after one without a collider.
    int lastLayer = -1;
    engine::Vector3 lastRelativeVelocity;
    engine::Vector3 lastImpulse;
    std::vector<engine::ContactPoint> lastContacts;

private:
    void Note(const char* what, engine::Collider* other);
    void NoteCollision(const char* what, const engine::Collision& c);
};

// Counts callbacks and allocates nothing.
class ContactCounter : public engine::MonoBehaviour {
public:
    void OnTriggerEnter(engine::Collider*) override { ++triggers; }
    void OnTriggerStay(engine::Collider*) override { ++triggers; }
    void OnTriggerExit(engine::Collider*) override { ++triggers; }
    // Reading the contact count makes the listener use the collision data: an enter with 4
    // contacts adds 5, while an exit adds just 1.
    void OnCollisionEnter(const engine::Collision& c) override { collisions += 1 + c.contactCount(); }
    void OnCollisionStay(const engine::Collision& c) override { collisions += 1 + c.contactCount(); }
    void OnCollisionExit(const engine::Collision&) override { ++collisions; }
    int triggers = 0;
    int collisions = 0;
};

// A fresh engine with a physics world; settings back to their defaults.
class PhysicsTest : public testsupport::HeadlessTest {
protected:
    PhysicsTest();
    ~PhysicsTest() override;

    engine::PhysicsWorld& world() { return *_world; }
    // One physics step, straight on the world (no frame around it).
    void Step(int count = 1);

    // Static because it has no Rigidbody of its own. Under a parent that has one, the box becomes
    // another collider of that body.
    engine::GameObject* StaticBox(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                                  engine::GameObject* parent = nullptr);
    // Without gravity, and with angular drag set to zero, a body keeps the velocity a test gives
    // it until something touches it.
    engine::Rigidbody* BodyBox(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                               float mass = 1.0f, bool gravity = false);
    // A car-sized box: 2 m wide, 1.5 m high, 4.5 m long, 1200 kg, no gravity.
    engine::Rigidbody* Car(const std::string& name, const engine::Vector3& position);

private:
    std::unique_ptr<engine::PhysicsWorld> _world;
};

}  // namespace physicstest
