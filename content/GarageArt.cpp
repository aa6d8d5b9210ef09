// The garage's stage, a dark turntable the previews stand on, and the option switches' sprites.
#include <cmath>
#include <memory>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"
#include "engine/render/Color32.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace content {

namespace {

// An on/off switch, 128 x 64: a rounded track with its knob at the right (on, green) or left (off, grey).
std::unique_ptr<engine::Object> Switch(const char* name, bool on) {
    constexpr int W = 128, H = 64;
    auto texture = std::make_unique<engine::Texture2D>(W, H, name);
    const Color track = on ? Color(0.18f, 0.62f, 0.31f) : Color(0.3f, 0.33f, 0.38f);
    const float knobX = on ? 96.0f : 32.0f;
    texture->Fill([&](int px, int py) {
        const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
        const float cx = std::fmin(std::fmax(x, 32.0f), 96.0f);
        const float inTrack = 30.0f - std::hypot(x - cx, y - 32.0f);
        const float inKnob = 24.0f - std::hypot(x - knobX, y - 32.0f);
        if (inKnob > 0.0f) return engine::Color32::FromColor(Color(0.97f, 0.97f, 0.97f, std::fmin(inKnob, 1.0f)));
        if (inTrack > 0.0f) return engine::Color32::FromColor(Color(track.r, track.g, track.b, std::fmin(inTrack, 1.0f)));
        return engine::Color32(0, 0, 0, 0);
    });
    texture->Apply();
    return engine::Sprite::Create(std::move(texture), name);
}

}  // namespace

TR_REGISTER_ART(SwitchOn, "ui/switch_on") { return Switch("ui/switch_on", true); }
TR_REGISTER_ART(SwitchOff, "ui/switch_off") { return Switch("ui/switch_off", false); }

TR_REGISTER_ART(GarageFloor, "garage/floor") {
    MeshBuilder b;
    b.Prism({0.0f, -0.5f, 0.0f}, 30.0f, 30.0f, 0.48f, 48, Color(0.09f, 0.1f, 0.12f), 0.0f);
    b.Prism({0.0f, -0.06f, 0.0f}, 4.2f, 4.2f, 0.06f, 64, Color(0.55f, 0.6f, 0.68f), 0.0f);
    b.Prism({0.0f, -0.05f, 0.0f}, 4.0f, 4.0f, 0.06f, 64, Color(0.2f, 0.22f, 0.26f), 0.0f);
    return b.Build("garage/floor");
}

}  // namespace content
