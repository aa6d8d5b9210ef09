#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

// What every windowed command takes on its command line.
struct WindowOptions {
    int width = 1280;  // window units
    int height = 720;
    bool fullScreen = false;
    int msaa = -1;           // samples of the window; 0 or -1: none (the quality level may multisample the scene)
    std::string screenshot;  // PNG written after --frames frames, then the program exits
    int frames = 0;          // 0: run until the window is closed (play: frames of the whole program)
};

// --width, --height, --fullscreen, --msaa, --screenshot, --frames.
void AddWindowOptions(CLI::App& command, WindowOptions& options);
// True when the options hang together; otherwise prints why and the caller exits with status 2.
bool CheckWindowOptions(const WindowOptions& options);

// "No display found: <why>. The headless runner is `traffic-racer run`." on standard error;
// returns the exit status 2.
int ReportNoDisplay(const std::string& why);

struct PlayOptions {
    WindowOptions window;
    std::string scene;   // empty: the first scene of the build list (a race: "Game")
    std::string assets;  // empty: the assets folder the program was built with
    uint32_t seed = 0;   // 0: seeded from the time of day
    std::string profile;
    // Straight into a race (the play command), with what the menus would hand on.
    bool race = false;
    std::string mode = "Single";
    int world = 0;
    int car = 0;
    int bet = 0;  // Multi: the bet raced
    std::string autopilot;  // empty: the player drives; "survive" or "seek": the autopilot does
    bool timings = false;   // print the start-up and race-start waits at exit
    // A frame-time benchmark of the race: the autopilot drives on a fixed seed and a profile in
    // memory (unless named), frames are not paced, and one JSON line is printed at the end.
    // Frames are recorded from the first kilometre on, for benchSeconds of wall time, or for
    // benchFrames frames when given: the race then takes fixed 1/60 s steps, so a slow machine
    // records the same race as a fast one.
    bool bench = false;
    double benchSeconds = 30.0;
    int benchFrames = 0;
    // 0..5 for this run only; below 0 the profile's level (chosen by a measurement at first start).
    int quality = -1;
    // The menus are pressed up to this screen ("landing", "garage", "map", "mode") instead of into
    // a race; empty: into the race.
    std::string open;
    // Coins of a throwaway profile in memory (for pictures of cars and worlds not bought yet);
    // below 0: the profile's own.
    int coins = -1;
    // The race is finished after this much race time and the results page opens; 0: never.
    double raceSeconds = 0.0;
    std::string record;  // the race's replay is written to this file as well
    // "replay" or "last-hit": once the results page offers it, that button is pressed for the
    // player (tests, demonstrations); empty: the player presses what they like.
    std::string watch;
    // From the splash through the menus as a player goes, the presses recorded with the session
    // as the player's own (tests, demonstrations); the race is chosen as `race` says.
    bool throughMenus = false;
    // The game opens again at the garage after a replay was watched: a session from the menus
    // from there.
    bool reopened = false;
};

// The window options and --scene, --assets, --seed, --profile.
void AddPlayOptions(CLI::App& command, PlayOptions& options);
// AddPlayOptions and --mode, --world, --car, --autopilot, --bench, --seconds, --quality, --open, --coins,
// --race-seconds, --record, --watch.
void AddRaceWindowOptions(CLI::App& command, PlayOptions& options);

// The game in a window: loads the scene from the assets and plays it until the window closes;
// with `race` it starts a race at once through the game's own flow (mode choice, Init_Booster,
// GameInitializer), on a clock read in whole microseconds, and the race is recorded as a replay
// (frame steps and input) like a headless run's. Exit status 0, 1 when the replay could not be
// written, 2 for broken content, settings the content lacks or no display.
int PlayInWindow(const PlayOptions& options);
