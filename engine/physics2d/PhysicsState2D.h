#pragma once
// What the 2D world keeps per collider; shared by its own sources only.

#include "engine/physics2d/Box2DConversions.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

struct Pose2D {
    Vector2 position;
    Vector2 scale = {1.0f, 1.0f};
    float angle = 0.0f;  // degrees, counterclockwise
    bool onScreen = false;
    bool operator==(const Pose2D&) const = default;
};

struct PhysicsWorld2D::Slot {
    Collider2D* collider = nullptr;
    uint32_t serial = 0;  // bumped whenever the collider leaves Box2D, so stale events are known
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    Collider2DShape shape;
    Vector2 scale;
    bool trigger = false;
    float density = 0.0f;
    float friction = 0.0f;
    Rigidbody2D::BodyType type = Rigidbody2D::BodyType::Static;
    float gravityScale = 1.0f;
    int layer = 0;
    Pose2D pose;
};

}  // namespace engine
