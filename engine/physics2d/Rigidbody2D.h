#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

// Makes the colliders on its own object one body. Dynamic bodies are moved by the simulation and
// write their pose back to a plain Transform after each step (an object with a RectTransform
// keeps its layout); kinematic and static bodies follow their objects. Velocity is in units per
// second of the collider's space.
class Rigidbody2D final : public Component {
public:
    enum class BodyType : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

    BodyType bodyType() const { return _bodyType; }
    void SetBodyType(BodyType value) { _bodyType = value; }
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float value) { _gravityScale = value; }
    // Read from the simulation while the body is in it; a value set waits for the next step.
    Vector2 velocity() const;
    void SetVelocity(Vector2 value);

private:
    friend class PhysicsWorld2D;
    friend struct Rigidbody2DReflection;
    BodyType _bodyType = BodyType::Dynamic;
    float _gravityScale = 1.0f;
    Vector2 _velocity;
    bool _velocitySet = false;
};

}  // namespace engine
