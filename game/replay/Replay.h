#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/math/Vector3.h"
#include "game/race/GameMode.h"
#include "game/replay/ReplayWatch.h"

namespace game {

// One recorded run: what it started from, every input event the devices fed with the frame it
// arrived for, the whole-state hash at checkpoints, the car's path for a ghost, and how it ended.
// Playing the same events on the same start gives the same run, frame for frame, because every
// frame is given the length it had: the manual clock's fixed one, or the window's recorded steps.
struct Replay {
    // Who led the run past its start: the headless runner (its time limit, its presses on the
    // results page), the player in a window, whose every press is in the input, or the player
    // from the menus: the playback loads the first scene and presses nothing itself.
    enum class Flow : int32_t { Runner = 0, Player = 1, Menus = 2 };

    // What the run started from.
    uint64_t contentVersion = 0;  // ContentVersion of the assets it was recorded with
    uint32_t seed = 1;
    GameMode mode = GameMode::Single;
    int32_t world = 0;
    int32_t car = 0;
    int32_t bet = 0;  // the bet race's bet
    double frameSeconds = 1.0 / 60.0;  // of the manual clock
    double seconds = 300.0;            // cap on the live race time, as the run had it (Player: 0 for none)
    Flow flow = Flow::Runner;
    // The results page's replay button the runner pressed to end the run; None: it left for the garage.
    ReplayWatch::View watched = ReplayWatch::View::None;
    int64_t maxFrames = 0;
    int32_t resurrections = 0;  // continues bought on the results page
    int32_t quality = -1;  // the quality level the run started with; below 0: the engine's default
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // The profile as the run found it: cars, upgrades and coins decide how it drives.
    struct ProfileValue {
        enum class Type : int32_t { Int = 0, Float = 1, String = 2 };
        std::string key;
        Type type = Type::Int;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
    };
    std::vector<ProfileValue> profile;

    // What happened. Frames count from the first frame of the run's process, 0 first.
    struct InputEvent {
        uint32_t frame = 0;  // the frame whose input it is part of
        engine::InputState::Event event;
    };
    std::vector<InputEvent> input;
    // The screen each frame ran on, from the first frame and at every change: a window's size
    // and density come from outside the game as its input does.
    struct ScreenChange {
        uint32_t frame = 0;
        int32_t width = 0;
        int32_t height = 0;
        float dpi = 0.0f;
    };
    std::vector<ScreenChange> screens;
    // The window's focus and pause notices, with the frame they came before.
    struct Notice {
        uint32_t frame = 0;
        bool pause = false;  // else focus
        bool value = false;
    };
    std::vector<Notice> notices;
    // What the window and the presses fed the UI between frames, with the frame they came
    // before; `routeNow` is a routing asked for there, before the frame's own.
    struct PointerEvent {
        uint32_t frame = 0;
        bool routeNow = false;
        int32_t kind = 0;  // engine::EventSystem::PointerKind
        int32_t pointer = 0;
        float x = 0.0f, y = 0.0f;
        float scrollX = 0.0f, scrollY = 0.0f;
    };
    std::vector<PointerEvent> pointers;
    // Each frame's clock step in microseconds, for a run on the window's clock; empty when every
    // frame took frameSeconds.
    std::vector<uint64_t> frameMicros;
    struct Checkpoint {
        uint32_t frame = 0;  // the hash after this many frames
        uint64_t hash = 0;
    };
    std::vector<Checkpoint> checkpoints;
    uint32_t frames = 0;

    // Menus: the session re-opened at the garage after a replay was watched, the menus pressed
    // there for this mode, world, car and bet; else it started at the splash.
    struct Opening {
        bool garage = false;
        GameMode mode = GameMode::Single;
        int32_t world = 0;
        int32_t car = 0;
        int32_t bet = 0;
    };
    Opening opening;
    // Menus: the race this recording is kept for, from its first live frame to the frame its
    // results showed (0: the session ended first); the mode, world, car and summary are its.
    uint32_t raceStart = 0;
    uint32_t raceEnd = 0;

    // The car's position after each frame from the first frame the race was live.
    uint32_t trackStart = 0;
    std::vector<engine::Vector3> track;

    struct Summary {
        float distance = 0.0f;  // m
        int32_t score = 0;
        int32_t coins = 0;
        int32_t overtakes = 0;
        int32_t health = 0;
        int32_t checkpoints = 0;
        int32_t hits = 0;
        double raceSeconds = 0.0;
        int32_t end = 0;  // how the run ended, as the runner names it
        bool operator==(const Summary&) const = default;
    };
    Summary summary;
    uint64_t finalHash = 0;  // after the last frame
};

}  // namespace game
