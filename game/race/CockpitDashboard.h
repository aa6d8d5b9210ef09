#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The speedometer on the cockpit view's dashboard: three seven-segment digits and a needle show
// the player car's speed in the in-race display's units, every frame. Only segments whose state
// changes are switched, so a steady frame touches nothing and nothing allocates.
class CockpitDashboard : public engine::MonoBehaviour {
public:
    static constexpr int32_t DIGITS = 3;
    // a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle
    static constexpr int32_t SEGMENTS = 7;
    static constexpr int32_t MAX_READOUT = 999;

    using DigitMasks = std::array<uint8_t, DIGITS>;

    // The speed (m/s, forward) as the readout shows it: rounded up like the in-race display's,
    // 0 when backing, at most MAX_READOUT.
    static int32_t Readout(float speed);
    // Bit s set for each segment s (a = bit 0) that draws the digit 0..9.
    static uint8_t SegmentsOf(int32_t digit);
    // The digits left to right; leading zeros stay dark, a readout of 0 shows one 0.
    static DigitMasks MasksOf(int32_t readout);
    // Degrees about the dial's axis: zeroAngle at 0, fullAngle at fullScaleReadout and beyond.
    float NeedleAngle(int32_t readout) const;

    void LateUpdate() override;
    // Shows a speed (m/s) at once.
    void Show(float speed);
    int32_t ShownReadout() const { return shownReadout; }

    // DIGITS x SEGMENTS renderers, digit by digit from the left, each digit's in a..g order.
    std::vector<engine::Handle<engine::MeshRenderer>> segments;
    engine::Handle<engine::Transform> needle;
    float fullScaleReadout = 480.0f;  // readout units at the end of the dial
    float zeroAngle = 135.0f;         // degrees, the needle at rest (lower left)
    float fullAngle = -135.0f;        // degrees, the needle at full scale (lower right)
    int32_t shownReadout = -1;        // -1: nothing shown yet
};

}  // namespace game
