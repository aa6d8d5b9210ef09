#pragma once
// Bullet-side state of colliders and rigid bodies; only the physics sources include this.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Where a collider is in the simulation.
enum class ColliderMode : int32_t {
    None = 0,           // not simulated (inactive, disabled, no usable shape, or waiting for its body)
    Static = 1,         // an object of its own, following its transform
    CompoundChild = 2,  // a child shape of its body's compound
    Satellite = 3,      // an object of its own that follows its body (triggers, triangle meshes)
};

// Triangle data a non-convex mesh shape points into.
struct MeshShapeData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderState {
    explicit ColliderState(Collider* c) {
        owner.collider = c;
        owner.colliderState = this;
    }

    PhysicsOwner owner;
    PhysicsWorld* world = nullptr;  // the world that knows this collider
    uint32_t id = 0;                // per world, in order of first registration; orders pairs
    uint32_t serial = 0;            // bumped each time it enters the simulation; older pairs drop
    bool registered = false;        // active in hierarchy, known to the world
    bool pending = false;
    ColliderMode mode = ColliderMode::None;
    Rigidbody* body = nullptr;          // for CompoundChild and Satellite
    Rigidbody* resolvedBody = nullptr;  // the nearest Rigidbody above, as last looked up
    uint64_t ancestry = 0;              // hash of the parent chain: detects re-parenting
    bool ancestryKnown = false;

    // Shape
    ColliderShapeKey key;
    Vector3 scale;
    bool builtForDynamic = false;
    bool trigger = false;
    bool concave = false;
    bool warned = false;
    float appliedFriction = -1.0f;
    float appliedBounciness = -1.0f;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> mesh;
    std::unique_ptr<btRigidBody> object;  // for Static and Satellite

    // Pose
    uint64_t transformStamp = 0;  // Transform::ChangeClock() when the pose was last read
    bool untouchedBeforeWrite = false;
    Matrix4x4 syncedWorld;  // Static: the transform matrix last applied
    Matrix4x4 chain;        // attached: local matrices from the collider up to its body
    Vector3 chainBodyScale;
    Vector3 relativePosition;  // attached: centre in the body object's frame (world units)
    Quaternion relativeRotation;
    btTransform relativeToBody = btTransform::getIdentity();  // Satellite: pose in the body's frame
    float boxVolume = 0.0f;
};

struct BodyState {
    explicit BodyState(Rigidbody* rb);

    PhysicsOwner owner;
    PhysicsWorld* world = nullptr;
    uint32_t id = 0;
    bool registered = false;
    bool pending = false;
    bool inWorld = false;
    bool compoundDirty = false;

    btCompoundShape compound{true, 4};
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> colliders;        // attached (children and satellites), by id
    std::vector<Collider*> childColliders;   // by compound child index
    std::vector<PhysicsOwner*> childOwners;  // the same, as the owners contacts and rays find
    // A lone collider at the centre of mass is the body's shape itself, without the compound:
    // cheaper to collide, and Bullet's swept-sphere test only runs on such (convex) shapes.
    btCollisionShape* directShape = nullptr;
    bool swept = false;  // Bullet's swept-sphere test guards it (continuous mode, one convex shape)
    Vector3 inertia = Vector3(1.0f, 1.0f, 1.0f) * (1.0f / 6.0f);  // kg*m^2, principal, as last computed

    // As last applied to Bullet.
    bool appliedKinematic = false;
    float appliedMass = -1.0f;
    int32_t appliedConstraints = -1;
    int32_t appliedDetection = -1;
    Vector3 comOffset;  // body frame origin from the object origin, in the object's rotation frame (m)

    // Queued for the next step.
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;

    // Kinematic motion across the sub-steps.
    bool kinematicMoving = false;
    btTransform stepStart = btTransform::getIdentity();
    btTransform stepTarget = btTransform::getIdentity();
    Vector3 stepVelocity;  // linear velocity at the start of the step (contacts' relative velocity)
    btTransform substepStart = btTransform::getIdentity();  // the body's frame as the sub-step began

    // Object poses for interpolation and for spotting outside changes to the transform.
    Vector3 prevPosition, currPosition;
    Quaternion prevRotation, currRotation;
    Vector3 syncedPosition;  // the transform's pose as we last left it
    Quaternion syncedRotation;
    uint64_t transformStamp = 0;  // Transform::ChangeClock() then
};

// The collider (as its owner tag) that a contact or ray hit on a Bullet object names; `index` is
// the compound child index Bullet reports for a rigid body's compound.
inline PhysicsOwner* ColliderOwnerOf(PhysicsOwner* owner, int index) {
    if (!owner) return nullptr;
    if (owner->collider) return owner;
    if (!owner->bodyState) return nullptr;
    const auto& children = owner->bodyState->childOwners;
    if (owner->bodyState->directShape) return children.empty() ? nullptr : children[0];
    return index >= 0 && static_cast<size_t>(index) < children.size() ? children[static_cast<size_t>(index)] : nullptr;
}

// Lets pairs through the broadphase only when they can matter: never a body's own parts, never
// two unmoving non-triggers.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PhysicsWorld::Bullet {
    // Bullet's world, except that a trigger riding on a moving body gets a box around its whole
    // path over the sub-step, as Bullet gives moving bodies: the broadphase then offers every
    // pair the swept trigger test may need, whichever side moves.
    struct World final : btDiscreteDynamicsWorld {
        World(PhysicsWorld& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* config)
            : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner(owner) {}
        void updateAabbs() override;
        PhysicsWorld& owner;
    };

    explicit Bullet(PhysicsWorld& owner);
    PairFilter filter;  // first in, last out: the pair cache refers to it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
};

}  // namespace engine
