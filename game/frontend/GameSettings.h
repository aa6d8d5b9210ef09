#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The player's settings: controls, cameras, accessibility, free-ride traffic, sound and screen.
// They live in the profile as one JSON record under KEY and are applied the moment they change.
// A record that cannot be read at all gives the defaults; its text is kept under UNREADABLE_KEY
// so that nothing the player had is lost, and Problem() says what happened for the screen.
class GameSettings {
public:
    static constexpr std::string_view KEY = "SETTINGS";
    static constexpr std::string_view UNREADABLE_KEY = "SETTINGS_UNREADABLE";

    enum class WindowMode : int32_t { Window = 0, Borderless = 1, FullScreen = 2 };
    enum class FrameCap : int32_t { Fps30 = 0, Fps60 = 1, Fps120 = 2, Off = 3 };

    struct Range {
        int32_t min;
        int32_t max;
    };
    static constexpr Range FOV_RANGE{60, 100};        // degrees
    static constexpr Range PERCENT_RANGE{0, 100};     // shake, rumble, density, volumes
    static constexpr Range TRAFFIC_SPEED_RANGE{50, 150};
    static constexpr Range UI_SCALE_RANGE{75, 150};
    static constexpr int32_t CAMERA_VIEWS = 6;        // the three chase framings, bumper, cockpit, far chase

    // Controls.
    bool analogSteering = false;  // a stick moves across the fifteen positions in proportion
    bool holdToSteer = true;      // false: one press moves one lane
    int32_t rumble = 100;         // %, 0 turns it off
    std::map<std::string, int32_t, std::less<>> padRumble;  // a pad's own % by its id, in place of rumble
    // Cameras.
    int32_t fieldOfView = 60;     // degrees
    int32_t shake = 100;          // %, 0 removes it
    std::map<int32_t, int32_t> cameraByCar;  // car index -> camera view
    // Accessibility.
    bool reducedMotion = false;
    bool colourBlindCues = false;
    int32_t uiScale = 100;        // %
    bool highContrast = false;
    bool subtitles = false;
    // Free ride.
    int32_t trafficDensity = 100;  // %, 100 is the spawner's table as authored
    int32_t trafficSpeed = 100;    // % of the authored traffic speeds
    // Races.
    bool ghost = true;  // the best run of the mode and world drives beside the player
    // Sound and screen.
    int32_t musicVolume = 100;
    int32_t effectsVolume = 100;
    int32_t width = 1280;
    int32_t height = 720;
    WindowMode windowMode = WindowMode::Window;
    FrameCap frameCap = FrameCap::Fps60;
    bool vsync = true;

    bool operator==(const GameSettings&) const = default;

    // The settings in use; loaded from the profile on first use.
    static GameSettings& Current();
    // Reads the record again (a new profile store was installed).
    static void Reload();
    // Writes Current() to the profile and flushes it, then applies it.
    static void Commit();
    // Why the stored record was not used, for the screen; empty when it was.
    static const std::string& Problem();
    static void ClearProblem();

    // The record as stored, and back. Fields missing from the text keep their defaults; a field
    // of the wrong type or out of range takes its default or its nearest bound, with a warning.
    std::string ToText() const;
    // False with the reason when the text is no JSON object.
    static bool FromText(std::string_view text, GameSettings& out, std::string& problem);

    // Frames per second for the frame pacer: 30, 60, 120 or -1 (off).
    int32_t TargetFrameRate() const;
    // With reduced motion the shake is off whatever the slider says.
    float ShakeFactor() const;
    // The pad's own rumble strength, or the one for every pad.
    int32_t RumbleOf(std::string_view pad) const;
    int32_t CameraForCar(int32_t car) const;
    void SetCameraForCar(int32_t car, int32_t view);
    void ResetToDefaults() { *this = GameSettings(); }
};

}  // namespace game
