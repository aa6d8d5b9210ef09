#pragma once

#include <functional>

namespace desktop {

class ImGuiLayer;

// A small translucent panel of text lines in the window's top-left corner that takes no input:
// figures a tool shows over the picture (frame rate, distance, draw counts).
class TextOverlay {
public:
    using Fill = std::function<void(TextOverlay&)>;
    // Adds the panel, which calls `fill` every frame; the id removes it again (ImGuiLayer::RemovePanel).
    static int Add(ImGuiLayer& ui, Fill fill);

    // One line, printf style.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    TextOverlay() = default;
};

}  // namespace desktop
