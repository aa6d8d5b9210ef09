/*
 * Registers the mask as a Behaviour that declares no fields.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(RectMask2D, Behaviour) {}

}  // namespace engine
