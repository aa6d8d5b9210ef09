/*
 * Registers the marker type under Component, with an empty registration body.
 */
#include "engine/core/StateHashExcluded.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(StateHashExcluded, Component) {}

}  // namespace engine
