#include "engine/physics2d/BoxCollider2D.h"

#include "engine/core/Reflect.h"

namespace engine {

// Kept private behind setters; content names them without the underscore.
struct BoxCollider2DReflection {
    using Self = BoxCollider2D;
    static void Describe(TypeBuilder<BoxCollider2D>& t) { t.Field("size", &Self::_size); }
};

TR_REGISTER_TYPE(BoxCollider2D, Collider2D) { BoxCollider2DReflection::Describe(t); }

}  // namespace engine
