#pragma once

#include <array>
#include <functional>

#include "engine/core/EngineSystem.h"

namespace desktop {

// Keeps the player's quality level in the profile under "QualityLevel". At the first start (no
// level stored) the first frames of play are measured at the engine's default level and the level
// that should hold a smooth frame rate on this machine is chosen and stored; from then on the
// stored level is applied at start, and a level changed in the options is stored again (written
// with the profile's next save).
class QualityProbe final : public engine::EngineSystem {
public:
    static constexpr const char* PREF_KEY = "QualityLevel";
    static constexpr int SKIP_FRAMES = 30;  // first uploads and window mapping
    static constexpr int MEASURE_FRAMES = 90;

    // Applies the stored level, or starts measuring without one. Needs the profile installed.
    void Start(bool softwareRenderer);
    // Called with the level the measurement chose, right after it is set (a race may be on, and
    // what depends on the level has to hear of it as it would from the options).
    void SetOnChosen(std::function<void(int)> onChosen) { _onChosen = std::move(onChosen); }
    // The seconds of the last frame's own work: a window paced to 60 fps shows every frame taking
    // at least 1/60 s, which would hide a machine that has time to spare. Without it the frame's
    // unscaled delta time is measured.
    void SetWorkSeconds(std::function<double()> workSeconds) { _workSeconds = std::move(workSeconds); }
    void LateFrame() override;
    int Order() const override { return 900; }
    bool measuring() const { return _measuring; }

    // The level for a median frame time measured at the default level 3: the top level where
    // graphics hardware has time to spare (a software rasteriser keeps the default then), the
    // cheaper levels below 50 fps, the lowest, at half the resolution, below 35.
    static int LevelFor(double medianSeconds, bool softwareRenderer);

private:
    std::array<float, MEASURE_FRAMES> _frames{};
    std::function<void(int)> _onChosen;
    std::function<double()> _workSeconds;
    int _seen = 0;
    int _stored = -1;
    bool _measuring = false;
    bool _software = false;
};

}  // namespace desktop
