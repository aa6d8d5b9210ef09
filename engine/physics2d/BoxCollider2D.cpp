#include "engine/physics2d/BoxCollider2D.h"

#include "engine/core/Reflect.h"

namespace engine {

struct BoxCollider2DReflection {
    static void Describe(TypeBuilder<BoxCollider2D>& t) { t.Field("size", &BoxCollider2D::_size); }
};

TR_REGISTER_TYPE(BoxCollider2D, Collider2D) { BoxCollider2DReflection::Describe(t); }

}  // namespace engine
