/*
 * Registers the text's content and layout settings with reflection under fixed names and sets the
 * default colour of a new text.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflect.h"

namespace engine {

struct TextReflection {
    static void Describe(TypeBuilder<Text>& t) {
        // Bound to the private member, which this struct reaches as a friend of Text; the other
        // fields here are public.
        t.Field("text", &Text::_text);
        t.Field("font", &Text::font);
        t.Field("fontSize", &Text::fontSize);
        t.Field("fontStyle", &Text::fontStyle);
        t.Field("alignment", &Text::alignment);
        t.Field("lineSpacing", &Text::lineSpacing);
        t.Field("horizontalOverflow", &Text::horizontalOverflow);
        t.Field("verticalOverflow", &Text::verticalOverflow);
        t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
        t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
        t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    }
};

TR_REGISTER_TYPE(Text, Graphic) { TextReflection::Describe(t); }

// Dark grey rather than white: a label on a plain white panel stays readable.
Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

}  // namespace engine
