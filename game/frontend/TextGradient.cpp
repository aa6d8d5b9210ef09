/*
 * Copies the gradient settings into the Text on the same object at enable and at every update, and
 * turns the gradient off at disable.
 */
#include "game/frontend/TextGradient.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

TR_REGISTER_TYPE(TextGradient, MonoBehaviour) {
    TR_FIELD(GradientType);
    TR_FIELD(Offset);
    TR_FIELD(StartColor);
    TR_FIELD(EndColor);
}

void TextGradient::Apply() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    VertexGradient& g = text->vertexGradient;
    g.enabled = true;
    g.direction = GradientType == Type::Vertical ? VertexGradient::Direction::Vertical
                                                  : VertexGradient::Direction::Horizontal;
    g.offset = Offset;
    g.start = StartColor;
    g.end = EndColor;
}

void TextGradient::OnDisable() {
    // Clearing the flag is enough, since Apply sets it again along with the other values.
    if (auto* text = GetComponent<Text>()) text->vertexGradient.enabled = false;
}

}  // namespace game
