/*
 * Keeps one process-wide settings object and forwards queries to the world that belongs to the
 * current runtime. The layer matrix is 32 masks of 32 bits, changed in mirrored pairs so that it
 * stays symmetric; the world's pair callbacks read it through LayersCollide. Without a current
 * world, ray queries report no hit and SyncTransforms does nothing, while the settings can still
 * be read and changed.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <bit>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::array<uint32_t, 32> collisionMasks;
    Settings() { collisionMasks.fill(0xFFFFFFFFu); }
};

// Built on the first call, so code that runs during static initialisation can already use it.
Settings& PhysicsSettings() {
    static Settings settings;
    return settings;
}

bool ValidPhysicsLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

Vector3 Physics::gravity() { return PhysicsSettings().gravity; }
void Physics::SetGravity(const Vector3& value) { PhysicsSettings().gravity = value; }
bool Physics::queriesHitTriggers() { return PhysicsSettings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsSettings().queriesHitTriggers = value; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidPhysicsLayer(layer1) || !ValidPhysicsLayer(layer2)) {
        Log::Errorf("IgnoreLayerCollision: layer numbers must be between 0 and 31 (got {} and {})", layer1, layer2);
        return;
    }
    // Both halves of the pair are written to keep the matrix symmetric. Ignoring layers 2 and 5
    // clears bit 5 of masks[2] and bit 2 of masks[5]; with equal layers the same bit is written
    // twice, which does no harm.
    auto& masks = PhysicsSettings().collisionMasks;
    if (ignore) {
        masks[layer1] &= ~(1u << layer2);
        masks[layer2] &= ~(1u << layer1);
    } else {
        masks[layer1] |= 1u << layer2;
        masks[layer2] |= 1u << layer1;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidPhysicsLayer(layer1) || !ValidPhysicsLayer(layer2)) {
        Log::Errorf("GetIgnoreLayerCollision: layer numbers must be between 0 and 31 (got {} and {})", layer1, layer2);
        return false;
    }
    return (PhysicsSettings().collisionMasks[layer1] & (1u << layer2)) == 0;
}

uint32_t Physics::GetLayerCollisionMask(int layer) { return ValidPhysicsLayer(layer) ? PhysicsSettings().collisionMasks[layer] : 0u; }

void Physics::ResetSettings() { PhysicsSettings() = Settings(); }

// Walks the set bits of A from the lowest up and stops at the first layer whose mask meets B. For
// A = 0b1010 it tests layer 1, then A & (A - 1) leaves 0b1000 and it tests layer 3. An empty set
// on either side gives false. One direction is enough because the matrix is symmetric.
bool Physics::LayersCollide(uint32_t layerBitsA, uint32_t layerBitsB) {
    const auto& masks = PhysicsSettings().collisionMasks;
    while (layerBitsA) {
        int layer = std::countr_zero(layerBitsA);
        if (masks[layer] & layerBitsB) return true;
        layerBitsA &= layerBitsA - 1;
    }
    return false;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction queryTriggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, HitsTriggers(queryTriggers));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction queryTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction queryTriggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, queryTriggers);
    return hits;
}

int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                        float maxDistance, LayerMask layerMask, QueryTriggerInteraction queryTriggers) {
    // Cleared before the world is looked up, so a reused buffer holds no hits of an earlier query
    // even when there is no world.
    results.clear();
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(origin, direction, results, maxDistance, layerMask, HitsTriggers(queryTriggers))
                 : 0;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

}  // namespace engine
