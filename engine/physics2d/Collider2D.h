#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

// What a 2D collider is made of; the world rebuilds the fixture when any of it changes.
struct Collider2DShape {
    enum class Kind : int32_t { Box = 0, Circle = 1 };
    Kind kind = Kind::Box;
    Vector2 offset;
    Vector2 size;  // box: width and height; circle: (radius, radius)
    bool operator==(const Collider2DShape&) const = default;
};

// A shape in the x-y plane of its object. It lies where its object does: for an object with a
// RectTransform that is the box's pivot on screen, in pixels, sized by the box's screen scale;
// otherwise the transform's world x and y, sized by its scale, turned by its rotation about z.
// A Rigidbody2D on the same object makes it move with that body; without one it is static.
// As in Box2D, two colliders touch only when at least one of them is on a dynamic body, so a
// trigger that must see static or kinematic colliders goes on a dynamic body (gravityScale 0).
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value) { _isTrigger = value; }
    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 value) { _offset = value; }
    float density() const { return _density; }
    void SetDensity(float value) { _density = value > 0.0f ? value : 0.0f; }
    float friction() const { return _friction; }
    void SetFriction(float value) { _friction = value > 0.0f ? value : 0.0f; }

    virtual Collider2DShape Shape() const = 0;
    Rigidbody2D* attachedRigidbody() const;

protected:
    void OnHierarchyActiveChanged(bool active) override;

private:
    friend class PhysicsWorld2D;
    friend struct Collider2DReflection;

    bool _isTrigger = false;
    Vector2 _offset;
    float _density = 1.0f;
    float _friction = 0.4f;
    PhysicsWorld2D* _world = nullptr;
    int32_t _slot = -1;
};

}  // namespace engine
