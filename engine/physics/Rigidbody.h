#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
struct BodyState;

// How AddForce and AddTorque change the motion. Force and Acceleration act over one fixed step
// (dt); Impulse and VelocityChange act at once. Force and Impulse divide by the mass (or the
// inertia, for torques); Acceleration and VelocityChange ignore it.
enum class ForceMode : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Axes the simulation may not move or turn the body along, in world space.
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int32_t>(a) &
                                             static_cast<int32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// Interpolate: after each frame's fixed steps the transform shows the pose between the last two
// physics states, weighted by Runtime::FixedStepAlpha(), so 50 Hz physics looks smooth at any
// frame rate; position() and rotation() keep the true physics pose.
enum class RigidbodyInterpolation : int32_t { None = 0, Interpolate = 1 };

// Guarding against tunnelling. Discrete: the world cuts its step into sub-steps so that the body
// moves at most PhysicsWorld::maxSubstepTravel per sub-step. Continuous (any of the three): a body
// with one convex collider is swept (Bullet's swept sphere and predictive contacts), which costs
// little, and sub-steps only keep it from jumping over a trigger; a body of several colliders
// falls back to the discrete rule. Fast cars should be continuous.
enum class CollisionDetectionMode : int32_t {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

// A simulated body. Its colliders are those on its object and on objects below it (down to the
// next Rigidbody). Each fixed step of length dt, in order:
//   v <- v + (F / m + a + g) * dt + J / m + dv    (queued forces, gravity if useGravity)
//   v <- v / (1 + drag * dt)                      (angular velocity likewise with angularDrag)
//   frozen axes lose their velocity; then the body moves with contacts over the world's sub-steps.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }  // kg, at least 1e-7
    void SetMass(float kg);
    float drag() const { return _drag; }  // 1/s, linear damping, see above; default 0
    void SetDrag(float value);
    float angularDrag() const { return _angularDrag; }  // 1/s, default 0.05
    void SetAngularDrag(float value);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value) { _useGravity = value; }
    // Moved only by MovePosition, MoveRotation and its transform; pushes other bodies, is pushed
    // by none; forces do nothing.
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints value);
    bool freezeRotation() const { return HasFlag(_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool value);
    RigidbodyInterpolation interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation value) { _interpolation = value; }
    CollisionDetectionMode collisionDetectionMode() const { return _collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value) { _collisionDetectionMode = value; }

    Vector3 velocity() const;  // m/s, world
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // rad/s, world
    void SetAngularVelocity(const Vector3& value);

    // The body's pose (its object's origin and rotation) in the simulation. With interpolation on,
    // the transform may show a pose up to one step behind.
    Vector3 position() const;
    void SetPosition(const Vector3& value);  // teleports: no contacts on the way
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    // Kinematic: reaches the pose at the end of the next step, with the implied velocity, and
    // pushes what is in the way. Non-kinematic: teleports at the start of the next step.
    void MovePosition(const Vector3& value);
    void MoveRotation(const Quaternion& value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    // In the object's local space. By default it follows the colliders (their volume-weighted
    // centre); setting it fixes it until ResetCenterOfMass.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

protected:
    void OnHierarchyActiveChanged(bool active) override;

private:
    friend class PhysicsWorld;
    friend struct RigidbodyReflection;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode _collisionDetectionMode = CollisionDetectionMode::Discrete;
    bool _customCenterOfMass = false;
    Vector3 _centerOfMass;
    std::unique_ptr<BodyState> _state;
};

}  // namespace engine
