#pragma once
// The one seam to Bullet: every Bullet header comes in through here, and every conversion between
// Bullet's types and ours is written once, below.
#pragma GCC system_header

#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
struct BodyState;
struct ColliderState;

namespace bt {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToVector3(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// Both keep the vector part first, (x, y, z, w): no reordering, and btQuaternion's four-float
// constructor takes them in that order (its three-float one would be Euler angles).
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToQuaternion(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vector3 PositionOf(const btTransform& t) { return ToVector3(t.getOrigin()); }
inline Quaternion RotationOf(const btTransform& t) { return ToQuaternion(t.getRotation()); }

// btMatrix3x3 stores rows; our Matrix4x4 stores columns (m[c * 4 + r]). getOpenGLMatrix writes
// the column-major layout we use, so the two meet without a transpose here.
inline Matrix4x4 ToMatrix4x4(const btTransform& t) {
    Matrix4x4 m;
    t.getOpenGLMatrix(m.m);
    return m;
}

}  // namespace bt

// Stored as the user pointer of every Bullet collision object and of every collider's shape, so
// that a contact or a ray hit leads back to the components that own it.
struct PhysicsOwner {
    Rigidbody* body = nullptr;       // the rigid body the object belongs to, if any
    Collider* collider = nullptr;    // the collider; none for a rigid body's own object
    BodyState* bodyState = nullptr;  // set on a rigid body's own object (compound of colliders)
    ColliderState* colliderState = nullptr;
    uint32_t layerBits = 0;  // layers of the colliders the object carries
    bool trigger = false;
};

inline PhysicsOwner* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsOwner*>(o->getUserPointer()) : nullptr;
}
inline PhysicsOwner* OwnerOf(const btCollisionShape* s) {
    return s ? static_cast<PhysicsOwner*>(s->getUserPointer()) : nullptr;
}

}  // namespace engine
