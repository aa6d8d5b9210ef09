#pragma once

#include <string>

#include "game/replay/Replay.h"

// Plays a recorded run in a window: the recorded events on the recorded clock, drawn at the
// recorded pace. Space or P pauses, F runs four times as fast, C cycles the camera views, Escape
// stops watching. `fromSeconds` of race time are passed at full speed first and the rest plays at
// `speed` (0.25: slow motion). Closing the window finishes the run unseen. `frames` > 0 stops the
// window after that many frames drawn and writes `screenshot` there (for tests).
struct ReplayWindowSettings {
    double fromSeconds = 0.0;
    double speed = 1.0;
    int frames = 0;
    std::string screenshot;
};

// Seconds of live race time to the start of the run's last hit, found by playing it headless;
// -1 when the run has none.
double LastHitSeconds(const game::Replay& replay);

// From a few seconds before the run's last hit, in slow motion; false when it has none.
bool ViewLastHit(const game::Replay& replay, ReplayWindowSettings& settings);

// Exit status: 0 when it played (or was closed), 1 when the screenshot could not be written,
// 2 when no window opens.
int PlayReplayInWindow(const game::Replay& replay, const ReplayWindowSettings& settings);

namespace desktop {
class DesktopApp;
}
// The same in a window already open, attached to no runtime; it is left attached to none.
int WatchReplayInWindow(desktop::DesktopApp& app, const game::Replay& replay, const ReplayWindowSettings& settings);
