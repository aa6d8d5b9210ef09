/*
 * Reads and sets a body's velocity, and registers its body type and gravity scale with reflection.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

// A value passed to SetVelocity wins over the world's while its flag is up. With no current world
// the stored field answers.
Vector2 Rigidbody2D::velocity() const {
    if (_velocitySet) return _velocity;
    const PhysicsWorld2D* world = PhysicsWorld2D::Current();
    return world ? world->VelocityOf(*this) : _velocity;
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    _velocity = value;
    _velocitySet = true;
}

// Kept private behind setters; content names them without the underscore.
struct Rigidbody2DReflection {
    using Self = Rigidbody2D;
    static void Describe(TypeBuilder<Rigidbody2D>& t) {
        t.Field("bodyType", &Self::_bodyType);
        t.Field("gravityScale", &Self::_gravityScale);
    }
};

TR_REGISTER_TYPE(Rigidbody2D, Component) { Rigidbody2DReflection::Describe(t); }

}  // namespace engine
