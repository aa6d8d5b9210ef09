#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/VertexGradient.h"

namespace engine {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

// A line or block of text in its rect. Only the words and their look live here; the desktop
// measures, fits and draws them (sizes in canvas units, scaled like the rect).
class Text final : public Graphic {
public:
    Text();

    // Empty: the desktop's default font.
    std::string font;
    int32_t fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Shrinks or grows the size within the limits until the text fits its rect.
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 10;
    int32_t resizeTextMaxSize = 40;
    // Not content: a mesh effect on the text's object (TextGradient) sets it while it is enabled.
    VertexGradient vertexGradient;

    GraphicKind kind() const override { return GraphicKind::Text; }

    // The player's high-contrast text: every text is drawn in a stronger colour on an outline.
    static inline bool highContrast = false;
    struct Contrast {
        Color fill;
        Color outline;
    };
    // Light text goes lighter on a black outline, dark text darker on a white one; alpha is kept.
    static Contrast ContrastFor(const Color& color);

    const std::string& text() const { return _text; }
    // Reuses the text's storage: no allocation while the new text fits.
    void SetText(std::string_view value) { _text.assign(value.data(), value.size()); }
    // A whole number in decimal, without building a string on the way (readouts change every frame).
    void SetNumber(int64_t value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        SetText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    }
    bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
    bool italic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic; }

private:
    friend struct TextReflection;
    std::string _text;
};

}  // namespace engine
