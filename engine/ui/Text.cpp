#include "engine/ui/Text.h"

#include "engine/core/Reflect.h"

namespace engine {

struct TextReflection {
    using Self = Text;
    static void Describe(TypeBuilder<Text>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("text", &Self::_text);
        TR_FIELD(font);
        TR_FIELD(fontSize);
        TR_FIELD(fontStyle);
        TR_FIELD(alignment);
        TR_FIELD(lineSpacing);
        TR_FIELD(horizontalOverflow);
        TR_FIELD(verticalOverflow);
        TR_FIELD(resizeTextForBestFit);
        TR_FIELD(resizeTextMinSize);
        TR_FIELD(resizeTextMaxSize);
    }
};

TR_REGISTER_TYPE(Text, Graphic) { TextReflection::Describe(t); }

// Dark grey rather than white: a label on a plain white panel stays readable.
Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

}  // namespace engine
