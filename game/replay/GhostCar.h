#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "game/replay/Replay.h"

namespace game {

// A translucent copy of the player's car that drives the best recorded run of the mode and world
// along its path, frame by frame from the race's start. It has no collider and no body, lives in
// a scene of its own that the whole-state hash leaves out, and only ever reads the race: showing
// it cannot change a run. The gap to it goes to the in-race readout "GhostGap".
class GhostCar final : public engine::MonoBehaviour {
public:
    static constexpr const char* SCENE_NAME = "Ghost";
    static constexpr const char* GAP_READOUT = "GhostGap";
    static constexpr float OPACITY = 0.35f;

    // At the start of every race: the best run of the race's mode and world beside the profile,
    // unless the settings turn the ghost off, the mode is the bet race, or none is kept. Any ghost
    // of an earlier race goes. The ghost, or none.
    static GhostCar* SpawnForRace();
    // A ghost of `run` shaped like the current player car.
    static GhostCar* Spawn(const Replay& run);
    // The ghost of the race, when there is one.
    static GhostCar* Current();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Frames that ended with the race live (the recorded path's frames); -1 before the first.
    int64_t frame() const { return _frame; }
    // Metres the ghost is ahead of the player along the car's heading (negative: behind).
    float gap() const { return _gap; }

private:
    engine::Routine CountLiveFrames();
    // The recorded position `seconds` after the first live frame ended, between frames too.
    void Follow(double seconds);
    void ShowGap();

    std::vector<engine::Vector3> _track;
    double _frameSeconds = 1.0 / 60.0;
    int64_t _frame = -1;
    double _seconds = 0.0;  // since the first live frame ended
    float _gap = 0.0f;
    int32_t _shownGap = INT32_MIN;
    engine::Handle<engine::Text> _readout;
};

}  // namespace game
