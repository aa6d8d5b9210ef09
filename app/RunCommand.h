#pragma once

#include "app/InstallLayout.h"
#include <cstdint>
#include <string>

#include "app/RaceRunner.h"

namespace CLI {
class App;
}

struct RunOptions {
    int frames = 0;  // cap on the frames simulated; 0: none (a scene without a race steps 600)
    double frameSeconds = 1.0 / 60.0;
    std::string scene;  // empty: "Game" when the build list has it, else its first scene
    std::string assets = InstallLayout::AssetsFolder();
    uint32_t seed = 1;
    std::string profile;
    std::string mode = "Single";
    int world = 0;
    int car = 0;
    int bet = 0;  // Multi: the bet raced
    double seconds = 300.0;  // cap on the live race time
    std::string driver = "survive";
    int resurrect = 0;  // resurrections to buy on the results page
    int coins = -1;     // coins of the throwaway profile before the menus; below 0: its own
    // Free-ride traffic for this run, in percent; negative: the profile's settings.
    int density = -1;
    int trafficSpeed = -1;
    int64_t hashEvery = 0;  // the state hash every this many frames, in the summary; 0: only at the end
    std::string record;     // write the run's replay to this file as well
    bool noReplay = false;  // keep no replay beside the profile
    // "replay" or "last-hit": that button of the results page is pressed, the run's replay plays
    // back to its end and the game opens again at the garage; empty: the results go to the garage.
    std::string watch;
};

// --mode, --world, --car, --bet, --seed, --seconds, --profile, --coins, --driver, --resurrect, --frames,
// --frame-time, --scene, --assets, --density, --traffic-speed, --hash-every, --record, --no-replay, --watch.
void AddRunOptions(CLI::App& command, RunOptions& options);

// Headless on the manual clock. A race scene is raced by the autopilot through the results page;
// any other scene is stepped for its frames. Prints one JSON line; returns the exit status: 0,
// 1 when the race flow stopped on its way, 2 for broken content or settings the content lacks.
int RunHeadless(const RunOptions& options);

// The summary line of a race (everything but "performance" is the same for the same seed).
// ,"state_hashes":[{"frame":N,"hash":"..."},...] when the run took them; empty otherwise.
std::string FrameHashesJson(const RaceReport& report);
std::string RaceSummaryJson(const RunOptions& options, const RaceReport& report, double peakResidentMb);
