#include "engine/physics2d/CircleCollider2D.h"

#include "engine/core/Reflect.h"

namespace engine {

struct CircleCollider2DReflection {
    static void Describe(TypeBuilder<CircleCollider2D>& t) { t.Field("radius", &CircleCollider2D::_radius); }
};

TR_REGISTER_TYPE(CircleCollider2D, Collider2D) { CircleCollider2DReflection::Describe(t); }

}  // namespace engine
