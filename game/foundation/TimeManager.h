#pragma once

#include <memory>
#include <vector>

#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TimeSource.h"

namespace game {

// Owns the master clock of the game and steps every registered clock once per frame. Pausing
// the master clock freezes the engine's time scale and tells the level ("OnPause"/"OnResume");
// suspending the application, or losing focus, adds one pause level and removes it again.
class TimeManager : public Singleton<TimeManager> {
public:
    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // None until the component has woken.
    TimeSource* MasterSource() const { return _masterSource.get(); }
    // The master source of the scene's time manager; none without one.
    static TimeSource* Master() {
        TimeManager* time = Instance();
        return time ? time->MasterSource() : nullptr;
    }
    // Sources stay owned by the caller, who removes them before they go. No duplicate check.
    void AddSource(TimeSource* source);
    // Removes the first occurrence.
    void RemoveSource(TimeSource* source);

    void OnGamePaused();
    void OnGameResumed();

    // Whether losing application focus pauses the master clock.
    bool manageFocus = true;

private:
    bool _appIsPaused = false;
    bool _appIsFocused = true;
    std::unique_ptr<TimeSource> _masterSource;
    std::vector<TimeSource*> _sources;  // stepped in this order; the master first
};

}  // namespace game
