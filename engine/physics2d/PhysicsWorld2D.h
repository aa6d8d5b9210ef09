#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"

namespace engine {

class Rigidbody2D;
class Runtime;

// The 2D simulation (Box2D), driven by the frame loop: one step per engine fixed step. Create one
// per Runtime (it installs itself and removes itself when destroyed); the 2D colliders of the
// runtime's scenes join it while their objects are active and they are enabled.
//
// Contract of a step: colliders and static or kinematic bodies are brought to where their
// objects are, Box2D steps, then the contacts that began and ended during the step are delivered
// as OnTriggerEnter2D / OnTriggerExit2D (a trigger on either side) or OnCollisionEnter2D /
// OnCollisionExit2D to the MonoBehaviours of both objects, in the order Box2D reported them, and
// dynamic bodies write their poses back. A collider that left the simulation (deactivated,
// disabled, destroyed) ends its contacts without an exit. Layers follow the project's layer
// collision matrix, as in 3D. Once every collider has been seen, a step allocates nothing.
class PhysicsWorld2D final : public EngineSystem {
public:
    explicit PhysicsWorld2D(Runtime& runtime);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    static PhysicsWorld2D* Current();

    void FixedStep(float dt) override;
    int Order() const override { return -90; }

    Vector2 gravity() const { return _gravity; }
    void SetGravity(Vector2 value);
    // Colliders in the simulation now.
    int BodyCount() const;
    int64_t StepCount() const { return _stepCount; }
    // Brings Box2D in line with the colliders without stepping (a step does it first anyway).
    void SyncColliders();

    Vector2 VelocityOf(const Rigidbody2D& body) const;

private:
    friend class Collider2D;
    struct Box2D;
    struct Slot;
    enum class EventKind : int32_t { Enter, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        uint32_t a;
        uint32_t b;
        uint32_t serialA;
        uint32_t serialB;
        Vector2 normal;  // from a towards b
    };
    class Listener;

    void Register(Collider2D& c);
    void Forget(Collider2D& c);
    void ScanScenes();
    void SyncSlot(uint32_t index);
    void Remove(Slot& s);
    void Deliver();
    void DeliverSide(const Event& e, bool sideA);
    void WriteBack();

    Runtime& _runtime;
    std::unique_ptr<Box2D> _box2d;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<Event> _events;  // gathered during the step, delivered after it
    Vector2 _gravity = {0.0f, -9.81f};
    int64_t _stepCount = 0;
    bool _delivering = false;
};

}  // namespace engine
