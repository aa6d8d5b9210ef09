#pragma once

namespace game {

class GameSettings;

// Puts the settings into effect at once: frame pacing, vertical sync, window mode and size,
// the mixer's music and effects levels, the UI scale, rumble and the camera in a race.
class SettingsApplier {
public:
    static void Apply(const GameSettings& settings);
    // The window was last asked for this; the first Apply asks for nothing while the stored
    // screen settings are the defaults, so that a size given on the command line stays.
    static void ForgetScreen();
};

}  // namespace game
