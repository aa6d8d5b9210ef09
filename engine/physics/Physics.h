#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Whether a query reports triggers; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction : int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Settings of the simulation and queries against the current PhysicsWorld (the one installed on
// Runtime::Current()). Settings are process-wide and survive worlds; ResetSettings restores the
// defaults. Queries see the world as of its last step: colliders that moved since are seen where
// they were, unless SyncTransforms is called.
class Physics {
public:
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();  // m/s^2, default (0, -9.81, 0)
    static void SetGravity(const Vector3& value);
    static bool queriesHitTriggers();  // default true
    static void SetQueriesHitTriggers(bool value);

    // The layer collision matrix (symmetric); every pair collides by default.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit n set: colliders of this layer collide with layer n.
    static uint32_t GetLayerCollisionMask(int layer);
    static void ResetSettings();

    // The closest hit along the ray within maxDistance (m) on the layers in the mask. Rays that
    // start inside a collider do not hit it.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first. The overload with a buffer reuses its storage.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        LayerMask layerMask = LayerMask(DefaultRaycastLayers),
        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                          float maxDistance = Infinity, LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                          QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

    // Applies pending collider changes and moved transforms to the current world now.
    static void SyncTransforms();

    // For the world: whether colliders on these layer sets may touch.
    static bool LayersCollide(uint32_t layerBitsA, uint32_t layerBitsB);
    static bool HitsTriggers(QueryTriggerInteraction q) {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers());
    }
};

}  // namespace engine
