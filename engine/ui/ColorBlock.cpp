/*
 * Registers the four state tints and their multiplier as fields of a record.
 */
#include "engine/ui/ColorBlock.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_RECORD(ColorBlock) {
    TR_FIELD(normalColor);
    TR_FIELD(highlightedColor);
    TR_FIELD(pressedColor);
    TR_FIELD(disabledColor);
    TR_FIELD(colorMultiplier);
}

}  // namespace engine
