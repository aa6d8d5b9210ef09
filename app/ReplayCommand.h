#pragma once

#include <string>

#include "app/InstallLayout.h"
#include "game/replay/Replay.h"

namespace CLI {
class App;
}
struct RaceReport;
struct RaceSettings;

struct ReplayOptions {
    std::string file;
    bool headless = false;
    std::string assets = InstallLayout::AssetsFolder();
};

void AddReplayOptions(CLI::App& command, ReplayOptions& options);

// `replay FILE --headless`: plays the recording back on the manual clock, checks the state hash
// at each of its checkpoints and prints one JSON line (the run as played and as recorded).
// Exit status 0 when the run is the same; 1 when it differs (the first frame that does, on
// standard error); 2 for a file that is not a whole replay or was recorded with other content.
// Playing in a window is not there yet (exit status 2 with a message).
int RunReplay(const ReplayOptions& options);

// What a replay keeps of a finished run.
game::Replay::Summary ReplaySummaryOf(const RaceReport& report);
// The race settings a recording was made with.
void ApplyReplaySettings(const game::Replay& replay, RaceSettings& race);
// {"distance":..,"score":..,...}
std::string ReplaySummaryJson(const game::Replay::Summary& summary);
