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

namespace engine {

Text::Contrast Text::ContrastFor(const Color& color) {
    constexpr float PUSH = 0.6f;  // of the way to white or black
    const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    const bool light = luminance >= 0.5f;
    const float target = light ? 1.0f : 0.0f;
    auto push = [&](float c) { return c + (target - c) * PUSH; };
    const Color fill(push(color.r), push(color.g), push(color.b), color.a);
    const Color outline = light ? Color(0.0f, 0.0f, 0.0f, color.a) : Color(1.0f, 1.0f, 1.0f, color.a);
    return {fill, outline};
}

}  // namespace engine
