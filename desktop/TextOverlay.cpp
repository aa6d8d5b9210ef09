/*
 * Registers a panel that opens a fixed window near the top-left corner and lets the caller's
 * function print lines into it while that window is current.
 */
#include "desktop/TextOverlay.h"

#include <imgui.h>

#include <cstdarg>
#include <utility>

#include "desktop/ImGuiLayer.h"

namespace desktop {

int TextOverlay::Add(ImGuiLayer& ui, Fill fill) {
    return ui.AddPanel([fill = std::move(fill)]() {
        ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
        ImGui::SetNextWindowBgAlpha(0.45f);
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
        if (ImGui::Begin("##text-overlay", nullptr, flags)) {
            TextOverlay overlay;
            fill(overlay);
        }
        // ImGui wants End after every Begin, also when Begin returned false and nothing was filled
        // in.
        ImGui::End();
    });
}

void TextOverlay::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ImGui::TextV(format, args);
    va_end(args);
}

}  // namespace desktop
