/*
 * Registers ColorBlock with the reflection system as a record, binding its four state colours and
 * the multiplier to field names.
 */
#include "engine/ui/ColorBlock.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_RECORD(ColorBlock) {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

}  // namespace engine
