/*
 * Loads, checks and stores the settings as one JSON record. On first use Current() goes through
 * LoadStored, which hands the stored text to FromText; Commit() goes the other way through ToText,
 * flushes the profile and passes the settings to SettingsApplier. The loaded settings and the
 * problem message are shared by the whole process. Changes made through Current() reach the
 * profile only with Commit(), and Reload() drops those not yet committed.
 */
#include "game/frontend/GameSettings.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/SettingsApplier.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Empty until the first Current() or Reload().
std::optional<GameSettings> _current;
std::string _problem;

// Reads one field into `value`; a wrong type keeps the default and says so.
template <typename T>
void ReadField(const Json& record, const char* name, T& value) {
    // A missing field leaves value untouched, which is how a record without that field keeps the
    // default.
    auto it = record.find(name);
    if (it == record.end()) return;
    try {
        // The conversion throws before the assignment happens, so a failed read cannot leave a
        // half-changed value.
        value = it->template get<T>();
    } catch (const Json::exception&) {
        engine::Log::Warningf("Setting '{}' cannot be read ({}); using its default", name, it->dump());
    }
}

// Serves degrees and pixels as well as percentages. A number outside the range moves to the nearer
// bound: a fieldOfView of 120 becomes 100, a width of 100 becomes 320.
void ReadPercent(const Json& record, const char* name, int32_t& value, GameSettings::Range range) {
    ReadField(record, name, value);
    if (value < range.min || value > range.max) {
        engine::Log::Warningf("Setting '{}' is {}, outside {}..{}; using the nearest bound", name, value, range.min,
                              range.max);
        value = std::clamp(value, range.min, range.max);
    }
}

// Reads the choice as a plain number and checks it before it becomes an enum. Unlike ReadPercent
// it does not clamp: windowMode 7 with a count of 3 goes back to the default, not to 2. The
// enumerators must run from 0 without gaps, and count must grow with them.
template <typename E>
void ReadChoice(const Json& record, const char* name, E& value, int32_t count) {
    int32_t raw = static_cast<int32_t>(value);
    const int32_t fallback = raw;
    ReadField(record, name, raw);
    if (raw < 0 || raw >= count) {
        engine::Log::Warningf("Setting '{}' is {}, not one of 0..{}; using its default", name, raw, count - 1);
        raw = fallback;
    }
    value = static_cast<E>(raw);
}

GameSettings LoadStored() {
    _problem.clear();
    GameSettings settings;
    // A profile without the record is a normal case: defaults, and no problem to show.
    if (!engine::PlayerPrefs::HasKey(GameSettings::KEY)) return settings;
    const std::string text = engine::PlayerPrefs::GetString(GameSettings::KEY, "");
    std::string problem;
    if (GameSettings::FromText(text, settings, problem)) return settings;
    _problem = "Your settings could not be read (" + problem + "); the defaults are used.";
    engine::Log::Errorf("{} The unreadable record is kept as '{}'.", _problem, GameSettings::UNREADABLE_KEY);
    // The copy is written before the key is deleted, and one Save flushes both. The next load then
    // finds no record and starts from the defaults without a message. A later unreadable record
    // replaces this copy.
    engine::PlayerPrefs::SetString(GameSettings::UNREADABLE_KEY, text);
    engine::PlayerPrefs::DeleteKey(GameSettings::KEY);
    engine::PlayerPrefs::Save();
    return GameSettings();
}

}  // namespace

GameSettings& GameSettings::Current() {
    if (!_current) _current = LoadStored();
    return *_current;
}

// Once settings are loaded, this assigns into the same object, so references from Current() stay
// valid and see the new values.
void GameSettings::Reload() { _current = LoadStored(); }

void GameSettings::Commit() {
    engine::PlayerPrefs::SetString(KEY, Current().ToText());
    engine::PlayerPrefs::Save();
    SettingsApplier::Apply(Current());
}

const std::string& GameSettings::Problem() { return _problem; }
void GameSettings::ClearProblem() { _problem.clear(); }

// Each name written here must match the one FromText reads, or that setting returns to its default
// on every load. JSON object keys are strings, so car 3 is stored as "3" and turned back into a
// number on reading. Choices are stored as numbers, so renumbering an enum changes what existing
// records mean.
std::string GameSettings::ToText() const {
    Json cameras = Json::object();
    for (const auto& [car, view] : cameraByCar) cameras[std::to_string(car)] = view;
    Json pads = Json::object();
    for (const auto& [pad, strength] : padRumble) pads[pad] = strength;
    Json record = {
        {"version", 1},
        {"analogSteering", analogSteering},
        {"holdToSteer", holdToSteer},
        {"rumble", rumble},
        {"padRumble", pads},
        {"fieldOfView", fieldOfView},
        {"shake", shake},
        {"cameraByCar", cameras},
        {"reducedMotion", reducedMotion},
        {"colourBlindCues", colourBlindCues},
        {"uiScale", uiScale},
        {"highContrast", highContrast},
        {"subtitles", subtitles},
        {"trafficDensity", trafficDensity},
        {"trafficSpeed", trafficSpeed},
        {"ghost", ghost},
        {"musicVolume", musicVolume},
        {"effectsVolume", effectsVolume},
        {"width", width},
        {"height", height},
        {"windowMode", static_cast<int32_t>(windowMode)},
        {"frameCap", static_cast<int32_t>(frameCap)},
        {"vsync", vsync},
    };
    return record.dump();
}

bool GameSettings::FromText(std::string_view text, GameSettings& out, std::string& problem) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded()) {
        problem = "it is not JSON";
        return false;
    }
    if (!record.is_object()) {
        problem = "it is not a JSON object";
        return false;
    }
    // Fields are gathered in a fresh object and moved to out at the end, so a failed call leaves
    // out as it was.
    GameSettings s;
    ReadField(record, "analogSteering", s.analogSteering);
    ReadField(record, "holdToSteer", s.holdToSteer);
    ReadPercent(record, "rumble", s.rumble, PERCENT_RANGE);
    if (auto it = record.find("padRumble"); it != record.end() && it->is_object()) {
        for (const auto& [pad, strength] : it->items()) {
            // Stricter than ReadField: 50.0 is stored as a floating-point number and is skipped.
            // One bad entry does not cost the other pads theirs.
            if (!strength.is_number_integer() || pad.empty()) {
                engine::Log::Warningf("Rumble setting for pad '{}' cannot be read; it is skipped", pad);
                continue;
            }
            s.padRumble[pad] = std::clamp(strength.get<int32_t>(), PERCENT_RANGE.min, PERCENT_RANGE.max);
        }
    }
    ReadPercent(record, "fieldOfView", s.fieldOfView, FOV_RANGE);
    ReadPercent(record, "shake", s.shake, PERCENT_RANGE);
    if (auto it = record.find("cameraByCar"); it != record.end() && it->is_object()) {
        for (const auto& [car, view] : it->items()) {
            // A key that is no number throws from stoi and a wrong type throws from the JSON
            // library; both derive from std::exception, so one catch skips just this entry. A
            // negative index, or a view outside 0..5, is dropped without a warning.
            try {
                const int32_t index = std::stoi(car);
                const int32_t v = view.get<int32_t>();
                if (index >= 0 && v >= 0 && v < CAMERA_VIEWS) s.cameraByCar[index] = v;
            } catch (const std::exception&) {
                engine::Log::Warningf("Camera setting for car '{}' cannot be read; it is skipped", car);
            }
        }
    }
    ReadField(record, "reducedMotion", s.reducedMotion);
    ReadField(record, "colourBlindCues", s.colourBlindCues);
    ReadPercent(record, "uiScale", s.uiScale, UI_SCALE_RANGE);
    ReadField(record, "highContrast", s.highContrast);
    ReadField(record, "subtitles", s.subtitles);
    ReadPercent(record, "trafficDensity", s.trafficDensity, PERCENT_RANGE);
    ReadPercent(record, "trafficSpeed", s.trafficSpeed, TRAFFIC_SPEED_RANGE);
    ReadField(record, "ghost", s.ghost);
    ReadPercent(record, "musicVolume", s.musicVolume, PERCENT_RANGE);
    ReadPercent(record, "effectsVolume", s.effectsVolume, PERCENT_RANGE);
    ReadPercent(record, "width", s.width, {320, 16384});
    ReadPercent(record, "height", s.height, {240, 16384});
    ReadChoice(record, "windowMode", s.windowMode, 3);
    ReadChoice(record, "frameCap", s.frameCap, 4);
    ReadField(record, "vsync", s.vsync);
    out = std::move(s);
    return true;
}

int32_t GameSettings::TargetFrameRate() const {
    switch (frameCap) {
        case FrameCap::Fps30: return 30;
        case FrameCap::Fps60: return 60;
        case FrameCap::Fps120: return 120;
        case FrameCap::Off: return -1;
    }
    // Reached only if frameCap holds a number that is none of its enumerators; it then acts like
    // the default cap.
    return 60;
}

// A shake of 50 gives 0.5. Reduced motion leaves the stored shake alone, so the player's value
// returns when it is switched off.
float GameSettings::ShakeFactor() const { return reducedMotion ? 0.0f : static_cast<float>(shake) / 100.0f; }

// A pad's own 0 counts as an entry and silences that pad even when the shared rumble is on. The
// map's std::less<> lets the lookup take a string_view without building a string.
int32_t GameSettings::RumbleOf(std::string_view pad) const {
    auto it = padRumble.find(pad);
    return it == padRumble.end() ? rumble : it->second;
}

// -1 means no view is stored for this car; 0 is a valid view.
int32_t GameSettings::CameraForCar(int32_t car) const {
    auto it = cameraByCar.find(car);
    return it == cameraByCar.end() ? -1 : it->second;
}

// Applies the same limits as FromText, so a view accepted here is also accepted when the record is
// read back.
void GameSettings::SetCameraForCar(int32_t car, int32_t view) {
    if (car < 0 || view < 0 || view >= CAMERA_VIEWS) return;
    cameraByCar[car] = view;
}

}  // namespace game
