#include "game/foundation/TimeSource.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/foundation/TimeManager.h"

namespace game {

void TimeSource::SetTimeMultiplier(float value) {
    _timeMultiplier = std::max(0.0f, value);
    if (IsMaster()) engine::Time::SetTimeScale(_timeMultiplier);
}

bool TimeSource::IsMaster() const {
    TimeManager* manager = TimeManager::Instance();
    return manager && manager->MasterSource() == this;
}

void TimeSource::Pause() {
    if (_pauseCounter == 0 && !_lockPause) {
        _lockPause = true;
        if (IsMaster()) {
            engine::Time::SetTimeScale(0.0f);
            TimeManager::Instance()->OnGamePaused();
        }
        OnPause();
        _lockPause = false;
    }
    // Read again: a listener of the first pause may have paused this source too.
    ++_pauseCounter;
}

void TimeSource::Resume() {
    --_pauseCounter;
    if (_pauseCounter != 0) return;
    if (IsMaster()) {
        engine::Time::SetTimeScale(_timeMultiplier);
        TimeManager::Instance()->OnGameResumed();
    }
    OnResume();
}

void TimeSource::Reset() {
    _realTime = engine::Time::realtimeSinceStartup();
    _totalTime = 0.0f;
    _deltaTime = 0.0f;
    _timeMultiplier = 1.0f;
}

void TimeSource::Step() {
    // The reading stays frozen while paused, so the first step after a resume is capped.
    if (IsPaused()) return;
    float previous = _realTime;
    _realTime = engine::Time::realtimeSinceStartup();
    _deltaTime = std::min(maxDeltaTime, _realTime - previous) * _timeMultiplier;
    _totalTime += _deltaTime;
}

}  // namespace game
