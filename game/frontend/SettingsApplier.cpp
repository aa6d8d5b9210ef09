/*
 * Copies one settings object into the static state that the engine, the race controls and the race
 * camera read. Apply rewrites those values on each call, except the window request, which goes out
 * only when size or mode differs from the one remembered in _lastScreen. ForgetScreen puts that
 * memory back to the default settings.
 */
#include "game/frontend/SettingsApplier.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/frontend/GameSettings.h"
#include "game/race/FollowPlayer.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/race/RaceControls.h"

namespace game {

namespace {

struct ScreenRequest {
    int32_t width = 0;
    int32_t height = 0;
    GameSettings::WindowMode mode = GameSettings::WindowMode::Window;
    bool operator==(const ScreenRequest&) const = default;
};

ScreenRequest Defaults() {
    const GameSettings d;
    return {d.width, d.height, d.windowMode};
}

// Compared as a whole, so a change to a volume alone leaves the window untouched, while a new mode
// at the same size still counts as a new request.
ScreenRequest _lastScreen = Defaults();

engine::FullScreenMode ModeOf(GameSettings::WindowMode mode) {
    switch (mode) {
        case GameSettings::WindowMode::Borderless: return engine::FullScreenMode::FullScreenWindow;
        case GameSettings::WindowMode::FullScreen: return engine::FullScreenMode::ExclusiveFullScreen;
        case GameSettings::WindowMode::Window: break;
    }
    return engine::FullScreenMode::Windowed;
}

}  // namespace

void SettingsApplier::ForgetScreen() { _lastScreen = Defaults(); }

void SettingsApplier::Apply(const GameSettings& s) {
    engine::Application::SetTargetFrameRate(s.TargetFrameRate());
    engine::QualitySettings::SetVSyncCount(s.vsync ? 1 : 0);
    const ScreenRequest screen{s.width, s.height, s.windowMode};
    if (!(screen == _lastScreen)) {
        _lastScreen = screen;
        engine::Screen::SetResolution(s.width, s.height, ModeOf(s.windowMode));
    }
    // Stored percentages become fractions here: 70 gives 0.7.
    engine::AudioListener::groupVolume[static_cast<int>(engine::AudioGroup::Music)] = s.musicVolume / 100.0f;
    engine::AudioListener::groupVolume[static_cast<int>(engine::AudioGroup::Effects)] = s.effectsVolume / 100.0f;
    engine::Canvas::userScale = s.uiScale / 100.0f;
    engine::Input::rumbleStrength = s.rumble / 100.0f;
    // Cleared before the loop, so a pad that no longer has an entry in padRumble loses the
    // strength an earlier Apply gave it.
    engine::Input::ClearPadRumbleStrengths();
    for (const auto& [pad, strength] : s.padRumble) engine::Input::SetPadRumbleStrength(pad, strength / 100.0f);
    RaceControls::analogSteering = s.analogSteering;
    PlayerMovement::tapPerLane = !s.holdToSteer;
    InGameUIPage::subtitles = s.subtitles;
    engine::Text::highContrast = s.highContrast;
    // Current gives null when there is no follow camera, and the camera part is then skipped.
    if (FollowPlayer* camera = FollowPlayer::Current()) camera->ApplySettings(s);
}

}  // namespace game
