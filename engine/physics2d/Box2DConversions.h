#pragma once
// The one seam to Box2D: every Box2D header comes in through here, and every conversion between
// Box2D's types and ours is written once, below. Nothing outside engine/physics2d includes it.
#pragma GCC system_header

#include <cstdint>

#include <box2d/box2d.h>

#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;

namespace b2 {

inline b2Vec2 ToB2(const Vector2& v) { return b2Vec2(v.x, v.y); }
inline Vector2 ToVector2(const b2Vec2& v) { return Vector2(v.x, v.y); }

constexpr float DEG_TO_RAD = 0.017453292519943295f;
constexpr float RAD_TO_DEG = 57.29577951308232f;

// A fixture's user data is the index of its collider's slot in the world, plus one (0: none).
inline void SetSlot(b2FixtureDef& def, uint32_t slot) { def.userData.pointer = static_cast<uintptr_t>(slot) + 1; }
inline bool SlotOf(const b2Fixture* f, uint32_t& slot) {
    uintptr_t p = f ? const_cast<b2Fixture*>(f)->GetUserData().pointer : 0;
    if (p == 0) return false;
    slot = static_cast<uint32_t>(p - 1);
    return true;
}

}  // namespace b2
}  // namespace engine
