/*
 * Steps the registered clocks each frame and turns application pause and focus changes into pause
 * levels on the master source. The master calls back OnGamePaused on its first pause and
 * OnGameResumed on its last resume, and these broadcast to the level's object. Awake has to run
 * first, since it creates the master.
 */
#include "game/foundation/GameMessages.h"
#include "game/foundation/TimeManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "game/track/LevelManager.h"

namespace game {

namespace {
}  // namespace

TR_REGISTER_TYPE(TimeManager, MonoBehaviour) {
    TimeManager::DescribeSingleton(t);
    TR_FIELD(manageFocus);
}

void TimeManager::Awake() {
    _appIsPaused = false;
    _appIsFocused = true;
    _masterSource = std::make_unique<TimeSource>();
    // Sources added before this point are dropped, so they have to register after Awake.
    _sources.clear();
    _sources.push_back(_masterSource.get());
}

void TimeManager::Update() {
    for (size_t i = 0; i < _sources.size(); ++i) _sources[i]->Step();
}

void TimeManager::AddSource(TimeSource* source) {
    if (source) _sources.push_back(source);
}

void TimeManager::RemoveSource(TimeSource* source) {
    auto it = std::find(_sources.begin(), _sources.end(), source);
    if (it != _sources.end()) _sources.erase(it);
}

void TimeManager::OnGamePaused() {
    if (LevelManager* level = LevelManager::Instance())
        level->gameObject()->BroadcastMessage(msg::OnPause, {}, SendMessageOptions::DontRequireReceiver);
}

void TimeManager::OnGameResumed() {
    if (LevelManager* level = LevelManager::Instance())
        level->gameObject()->BroadcastMessage(msg::OnResume, {}, SendMessageOptions::DontRequireReceiver);
}

void TimeManager::OnApplicationPause(bool paused) {
    bool wasPaused = _appIsPaused;
    _appIsPaused = paused;
    if (!_masterSource) return;
    // Only a change counts, as a repeated notice would add a level that one return cannot undo.
    // Suspension and focus loss hold separate levels: with both active, the clock runs again only
    // after both end.
    if (!wasPaused && paused)
        _masterSource->Pause();
    else if (wasPaused && !paused)
        _masterSource->Resume();
}

void TimeManager::OnApplicationFocus(bool focused) {
    if (Application::runInBackground() || !manageFocus || Application::platform() == RuntimePlatform::Android) return;
    bool wasFocused = _appIsFocused;
    _appIsFocused = focused;
    if (!_masterSource) return;
    if (wasFocused && !focused)
        _masterSource->Pause();
    else if (!wasFocused && focused)
        _masterSource->Resume();
}

}  // namespace game
