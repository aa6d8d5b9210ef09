#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Runtime;
struct ColliderShapeKey;
struct ColliderState;
enum class ColliderMode : int32_t;

// The 3D simulation, driven by the frame loop: one step per engine fixed step, then the step's
// trigger and collision callbacks. Create one per Runtime (it installs itself and removes itself
// when destroyed); colliders and bodies of the runtime's scenes join it while active.
//
// Bullet runs single-threaded with deterministic pair ordering; bodies enter it in a fixed order
// (the order their objects activate), so the same scene and inputs give bit-identical poses.
//
// Tunnelling (a car at 150 m/s moves 3 m a step; a plain 0.02 s step lets one closing at 125 m/s
// pass through the car ahead): bodies in a continuous mode are swept by Bullet; for the others
// each step is cut into sub-steps so that none travels more than maxSubstepTravel per sub-step
// (at most maxSubsteps). Measured on car-sized boxes over 40 starting gaps each: rear-end at 125,
// side hit at 150, head-on at 190 and 300 m/s closing all collide when swept, even in one step,
// and with sub-steps up to 0.75 m; at 1 m the 300 m/s head-on fails. 0.5 m keeps a margin.
// Triggers take no sub-steps: their pairs are tested along each sub-step's motion instead.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float DEFAULT_MAX_SUBSTEP_TRAVEL = 0.5f;  // m
    static constexpr int DEFAULT_MAX_SUBSTEPS = 8;
    static constexpr int MAX_PAIR_CONTACTS = 8;
    // Shapes closer than this (m) count as touching, for callbacks.
    static constexpr float TOUCH_DISTANCE = 0.01f;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world installed on Runtime::Current(), or none.
    static PhysicsWorld* Current();
    Runtime& runtime() const { return _runtime; }

    void FixedStep(float dt) override;
    // Interpolated bodies take their render pose for the frame's FixedStepAlpha.
    void LateFrame() override;
    void HashState(StateHasher& hasher) const override;
    int Order() const override { return -100; }

    float maxSubstepTravel() const { return _maxSubstepTravel; }
    void SetMaxSubstepTravel(float metres) { _maxSubstepTravel = metres > 0.001f ? metres : 0.001f; }
    int maxSubsteps() const { return _maxSubsteps; }
    void SetMaxSubsteps(int count) { _maxSubsteps = count < 1 ? 1 : count; }
    int LastSubsteps() const { return _lastSubsteps; }
    // Bodies and colliders whose transforms the last sync had to read: those touched since the
    // sync before (their own, or an ancestor's), apart from the physics' own pose writes.
    int LastSyncReads() const { return _lastSyncReads; }
    int64_t StepCount() const { return _stepCount; }
    // Bullet objects in the simulation (a body with its compound counts once).
    int SimulatedObjectCount() const;

    void SyncTransforms();
    // Makes the world know the bodies and colliders below root (active or not) and builds their
    // shapes and Bullet objects now, so that their first time in the simulation allocates
    // nothing: pooled objects are prepared when their pools fill, not mid-race.
    void Prepare(GameObject& root);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask layerMask, bool hitTriggers);
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results, float maxDistance,
                   LayerMask layerMask, bool hitTriggers);

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;

    struct ContactData {
        Vector3 point;
        Vector3 normal;  // towards a
        float separation = 0.0f;
    };
    // Two colliders touching during a step; a has the lower id.
    struct PairData {
        uint64_t key = 0;
        Handle<Collider> a;
        Handle<Collider> b;
        uint32_t serialA = 0;
        uint32_t serialB = 0;
        bool trigger = false;
        int lastSubstep = -1;
        int contactCount = 0;
        std::array<ContactData, MAX_PAIR_CONTACTS> contacts;
        Vector3 impulse;           // on a
        Vector3 relativeVelocity;  // a minus b
    };
    enum class EventKind : int32_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool fromPrevious;
        uint32_t index;
    };
    struct PairSlot {
        uint64_t key = 0;
        uint32_t stamp = 0;
        uint32_t index = 0;
    };

    // Registration, from the components' hooks.
    void RegisterCollider(Collider& c);
    void UnregisterCollider(Collider& c);
    void ForgetCollider(Collider& c);
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);
    void ForgetBody(Rigidbody& rb);
    void Know(Collider& c);
    void Know(Rigidbody& rb);
    void PrepareCollider(Collider& c);
    void MarkPending(Collider& c);
    void MarkPending(Rigidbody& rb);
    void MarkCompoundDirty(Rigidbody& rb);
    void ScanScenes();

    // Bringing Bullet in line with the components.
    void Flush();
    void SyncAll();
    void SyncBody(Rigidbody& rb, bool full);
    void SyncCollider(Collider& c, bool full);
    void Detach(Collider& c);
    void Attach(Collider& c, ColliderMode mode, Rigidbody* body);
    bool BuildShape(Collider& c, const ColliderShapeKey& key, const Vector3& scale, bool forDynamic);
    void ComputeRelativePose(Collider& c, Rigidbody& body);
    void RebuildDirtyCompounds();
    void RebuildCompound(Rigidbody& rb);
    void SetBodyShape(Rigidbody& rb, btCollisionShape* direct);
    void PlaceStatic(Collider& c, bool inWorld);
    void UpdateSatellites(Rigidbody& rb, bool refreshBounds);
    void ApplyFactors(Rigidbody& rb);
    void AddBodyToBullet(Rigidbody& rb);
    void RemoveBodyFromBullet(Rigidbody& rb);
    void TeleportBody(Rigidbody& rb, const Vector3& position, const Quaternion& rotation, bool writeTransform);
    void ObjectPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const;
    void WriteTransform(Rigidbody& rb, const Vector3& position, const Quaternion& rotation);
    void ClearQueued(Rigidbody& rb);

    // The step.
    void ApplyForces(Rigidbody& rb, float dt);
    int ComputeSubsteps(float dt) const;
    void GatherContacts(int substep);
    uint32_t FindOrAddPair(uint64_t key);
    const PairData* FindPair(uint64_t key) const;
    static uint64_t PairKey(const ColliderState& s0, const ColliderState& s1);
    PairData& OpenPair(ColliderState& s0, ColliderState& s1, bool trigger, int substep, bool& swapped);
    // Swept triggers: what a sub-step's motion passed through, between its start and its end.
    bool SweptTriggerBounds(btCollisionObject& object);
    void SweepTriggers(int substep);
    void SweepPair(btCollisionObject& trigger, btCollisionObject& other, int substep);
    void MotionOf(const btCollisionObject& object, btTransform& start, btTransform& end) const;
    bool CarriesSolids(const Rigidbody& rb) const;
    void BuildEvents();
    void Deliver();
    void DeliverSide(const PairData& pair, EventKind kind, bool sideA);
    void WritePoses(bool afterStep);

    Runtime& _runtime;
    std::unique_ptr<Bullet> _bullet;
    float _maxSubstepTravel = DEFAULT_MAX_SUBSTEP_TRAVEL;
    int _maxSubsteps = DEFAULT_MAX_SUBSTEPS;
    int _lastSubsteps = 0;
    int _lastSyncReads = 0;
    int64_t _stepCount = 0;
    uint32_t _nextId = 1;
    bool _delivering = false;
    bool _flushing = false;

    std::vector<Collider*> _colliders;  // every collider this world knows, by id
    std::vector<Rigidbody*> _bodies;    // every body this world knows, by id
    std::vector<Handle<Collider>> _pendingColliders;
    std::vector<Handle<Rigidbody>> _pendingBodies;
    std::vector<Handle<Rigidbody>> _dirtyCompounds;
    std::vector<Collider*> _scratchColliders;
    std::vector<Rigidbody*> _scratchBodies;

    // Contacts: reused every step, so a running race allocates nothing here.
    std::vector<PairData> _current;
    std::vector<PairData> _previous;
    std::vector<PairSlot> _slots;
    uint32_t _stamp = 1;
    std::vector<Event> _events;
    std::array<ContactPoint, MAX_PAIR_CONTACTS> _deliveryContacts;
    Collision _collision;
};

}  // namespace engine
