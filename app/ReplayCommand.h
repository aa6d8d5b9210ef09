#pragma once

#include <string>

#include "app/InstallLayout.h"
#include "app/RaceRunner.h"
#include "game/replay/Replay.h"

namespace CLI {
class App;
}
namespace engine {
class PreferenceStore;
}

struct ReplayOptions {
    std::string file;
    bool headless = false;
    int frames = 0;          // in a window: frames drawn before it closes; 0 until the run ends
    std::string screenshot;  // in a window: the last frame drawn
    double from = 0.0;       // in a window: seconds of race passed unseen first
    double speed = 1.0;      // in a window: 0.25 is slow motion
    bool lastHit = false;    // in a window: from a few seconds before the last hit, in slow motion
    std::string assets = InstallLayout::AssetsFolder();
};

void AddReplayOptions(CLI::App& command, ReplayOptions& options);

// `replay FILE --headless`: plays the recording back on the manual clock, checks the state hash
// at each of its checkpoints and prints one JSON line (the run as played and as recorded).
// Exit status 0 when the run is the same; 1 when it differs (the first frame that does, on
// standard error); 2 for a file that is not a whole replay or was recorded with other content.
// Without --headless the run plays in a window (see PlayReplayInWindow).
int RunReplay(const ReplayOptions& options);

// A finished run's recording goes to `record` (when named) and, for a profile on disk unless
// `noReplay`, into the profile's replays. A replay that cannot be written is reported and fails
// the run, as nothing else would show it.
bool KeepRunReplay(const std::string& record, bool noReplay, const engine::PreferenceStore& profile,
                   const game::Replay& replay);

// A recording played back headless to its end on the engine as the run started.
struct HeadlessPlayback {
    RaceReport report;
    game::Replay::Summary summary;  // as played
    int32_t checkpointsMatched = 0;
    uint32_t firstDifference = 0;  // the first checkpoint that differs; 0 for none
    bool same = false;             // every checkpoint, the summary and the end state as recorded
    std::string difference;        // why not
    std::string problem;           // why it could not start (the content)
};
// False, with out.problem, when the scene does not load.
bool PlayBackHeadless(const game::Replay& replay, HeadlessPlayback& out);

// What a replay keeps of a finished run.
game::Replay::Summary ReplaySummaryOf(const RaceReport& report);
// The race settings a recording was made with.
void ApplyReplaySettings(const game::Replay& replay, RaceSettings& race);
// {"distance":..,"score":..,...}
std::string ReplaySummaryJson(const game::Replay::Summary& summary);
