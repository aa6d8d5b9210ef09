#include "engine/physics2d/CircleCollider2D.h"

#include "engine/core/Reflect.h"

namespace engine {

// Kept private behind setters; content names them without the underscore.
struct CircleCollider2DReflection {
    using Self = CircleCollider2D;
    static void Describe(TypeBuilder<CircleCollider2D>& t) { t.Field("radius", &Self::_radius); }
};

TR_REGISTER_TYPE(CircleCollider2D, Collider2D) { CircleCollider2DReflection::Describe(t); }

}  // namespace engine
