/*
 * Feeds a recording back into the engine and compares state hashes along the way. BeforeFrame and
 * AfterFrame must enclose each frame: the first hands out what is due at _frame, the second counts
 * _frame on and looks for a checkpoint. Each recorded list is walked once by its own index, which
 * needs its entries in frame order. The Replay is held by reference and must outlive the player.
 */
#include "game/replay/ReplayPlayer.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/input/InputState.h"

namespace game {

ReplayPlayer::ReplayPlayer(engine::Runtime& runtime, const Replay& replay) : _runtime(runtime), _replay(replay) {
    engine::InputState::Get().SetLiveIgnored(true);
}

ReplayPlayer::~ReplayPlayer() { engine::InputState::Get().SetLiveIgnored(false); }

void ReplayPlayer::BeforeFrame() {
    while (_nextScreen < _replay.screens.size() && _replay.screens[_nextScreen].frame <= _frame) {
        const Replay::ScreenChange& screen = _replay.screens[_nextScreen++];
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Screen::SetDpi(screen.dpi);
    }
    while (_nextNotice < _replay.notices.size() && _replay.notices[_nextNotice].frame <= _frame) {
        const Replay::Notice& notice = _replay.notices[_nextNotice++];
        if (notice.pause) _runtime.NotifyApplicationPause(notice.value);
        else _runtime.NotifyApplicationFocus(notice.value);
    }
    engine::InputState& input = engine::InputState::Get();
    while (_nextEvent < _replay.input.size() && _replay.input[_nextEvent].frame <= _frame)
        input.EnqueueReplayed(_replay.input[_nextEvent++].event);
}

void ReplayPlayer::AfterFrame() {
    ++_frame;
    while (_nextCheckpoint < _replay.checkpoints.size() && _replay.checkpoints[_nextCheckpoint].frame < _frame)
        ++_nextCheckpoint;
    // _frame has already been counted on, as in the recorder, so a checkpoint at frame 300 holds
    // the state after frames 0 to 299.
    if (_nextCheckpoint >= _replay.checkpoints.size() || _replay.checkpoints[_nextCheckpoint].frame != _frame) return;
    const uint64_t expected = _replay.checkpoints[_nextCheckpoint++].hash;
    const uint64_t played = engine::StateHash::Compute(_runtime);
    if (played == expected) {
        ++_matched;
        // _matched goes on counting after a difference, but _lastMatch stands still. If 60
        // matches, 120 differs and 180 matches, _matched is 2, _lastMatch 60 and _firstDifference
        // 120.
        if (_firstDifference == 0) _lastMatch = _frame;
    } else if (_firstDifference == 0) {
        // Zero can mean "none" because _frame is at least 1 by now.
        _firstDifference = _frame;
        _expected = expected;
        _played = played;
    }
}

std::string ReplayPlayer::DifferenceMessage() const {
    if (!diverged()) return {};
    return fmt::format("the state first differs at frame {} (recorded {}, played {}; the same until frame {}): the "
                       "game's code has changed since the recording",
                       _firstDifference, engine::StateHash::Hex(_expected), engine::StateHash::Hex(_played), _lastMatch);
}

}  // namespace game
