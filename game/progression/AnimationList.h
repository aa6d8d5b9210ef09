#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Moves the reel's two strips to the left along an easing curve.
class AnimationList : public engine::MonoBehaviour {
public:
    // Ease-out curves from 0 at the start to 1 at the end.
    enum class Curve : int32_t { OutQuad = 0, OutCubic = 1, OutQuart = 2, OutQuint = 3, OutSine = 4, OutCirc = 5 };
    static constexpr float SPIN_SECONDS = 2.0f;

    static float Evaluate(Curve curve, float t);

    void Awake() override;
    // Runs the strip for SPIN_SECONDS over `travel` along curve `animCurve`, then pays the prize.
    void StartSpin(int32_t curveIndex, float travel);
    // The strip's offset for a travel and a point of the spin (0..1), wrapped into [0, tileSizeX).
    float OffsetAt(Curve curve, float travel, float t) const;
    void SetOffset(float offset);
    float CurrentOffset() const { return _offset; }
    bool Running() const { return _running; }

    std::vector<Curve> animCurves = {Curve::OutQuad, Curve::OutCubic, Curve::OutQuart, Curve::OutSine};
    Curve animCurve = Curve::OutCubic;
    float tileSizeX = 60.0f;  // one strip's length
    engine::Vector3 startPosition;
    engine::Vector3 newPosition;

private:
    engine::Routine Run(float travel);
    float _offset = 0.0f;
    bool _running = false;
};

}  // namespace game
