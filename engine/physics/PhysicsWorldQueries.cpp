/*
 * Casts rays through the Bullet world and reports hits per collider, either the closest or all
 * that pass the filter. Both queries call Flush first so that Bullet matches the components, then
 * cut the ray to a bounded segment and hand it to rayTest with a RayCollector. The collector
 * filters and converts each hit, and the fraction it returns tells Bullet how much of the ray is
 * still of interest.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Far enough for any ray the game casts, near enough to keep Bullet's ray fraction precise.
constexpr float MAX_RAY_LENGTH = 100000.0f;

// Filters by the collider hit (a compound reports its child), not by the Bullet object.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(const btVector3& from, const btVector3& to, float length, uint32_t mask, bool triggers,
                 std::vector<RaycastHit>* all)
        : _from(from), _to(to), _length(length), _mask(mask), _triggers(triggers), _all(all) {}

    // Accepts every object here because the colliders of one compound can differ in layer;
    // addSingleResult filters once the child is known.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    // Returning m_closestHitFraction unchanged lets the ray go on past a rejected hit: a filtered
    // trigger at 0.2 does not hide a wall at 0.6. When collecting all hits it stays at its initial
    // 1, so nothing is cut off.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsOwner* owner = ColliderOwnerOf(OwnerOf(r.m_collisionObject), child);
        if (!owner || !(owner->layerBits & _mask) || (owner->trigger && !_triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = bt::ToVector3(_from.lerp(_to, r.m_hitFraction));
        hit.normal = bt::ToVector3(n.length2() > 0.0f ? n.normalized() : n);
        hit.distance = r.m_hitFraction * _length;
        hit.collider = owner->collider;
        hit.rigidbody = owner->body;
        hit.transform = owner->body ? owner->body->transform() : owner->collider->transform();
        if (_all) {
            _all->push_back(hit);
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            // hasHit() tests this pointer, so it works only for the closest-hit query.
            m_collisionObject = r.m_collisionObject;
            best = hit;
        }
        return m_closestHitFraction;
    }

    RaycastHit best;

private:
    btVector3 _from;
    btVector3 _to;
    float _length;
    uint32_t _mask;
    bool _triggers;
    std::vector<RaycastHit>* _all;
};

// The direction need not be unit length: (0, 0, 2) with maxDistance 10 is scaled by 10 / 2, ending
// 10 m away. The negated comparisons also reject NaN, and an infinite distance is cut to
// MAX_RAY_LENGTH.
bool RaySegment(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& end, float& length) {
    float len2 = direction.sqrMagnitude();
    if (!(len2 > 1e-12f) || !(maxDistance > 0.0f)) return false;
    length = std::min(maxDistance, MAX_RAY_LENGTH);
    end = origin + direction * (length / std::sqrt(len2));
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, bool hitTriggers) {
    Flush();
    Vector3 end;
    float length = 0.0f;
    if (!RaySegment(origin, direction, maxDistance, end, length)) return false;
    btVector3 from = bt::ToBt(origin);
    btVector3 to = bt::ToBt(end);
    RayCollector collector(from, to, length, layerMask.value, hitTriggers, nullptr);
    _bullet->world.rayTest(from, to, collector);
    if (!collector.hasHit()) return false;
    hit = collector.best;
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                             float maxDistance, LayerMask layerMask, bool hitTriggers) {
    Flush();
    // Cleared before the ray is checked, so an invalid ray leaves no old hits behind.
    results.clear();
    Vector3 end;
    float length = 0.0f;
    if (!RaySegment(origin, direction, maxDistance, end, length)) return 0;
    btVector3 from = bt::ToBt(origin);
    btVector3 to = bt::ToBt(end);
    RayCollector collector(from, to, length, layerMask.value, hitTriggers, &results);
    _bullet->world.rayTest(from, to, collector);
    // Bullet reports hits in no distance order; the instance id settles ties so that equal
    // distances sort the same way each time.
    std::sort(results.begin(), results.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return static_cast<int>(results.size());
}

}  // namespace engine
