#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The coloured indicator shown while the car is on a road timer sheet.
class MiniTimeTrialTimer : public engine::MonoBehaviour {
public:
    void OnEnable() override;

    float timer() const { return _sec; }
    // Stores the adjustment and adds it to the race time on a positive sheet, takes it off on
    // a negative one.
    void Settimer(float value);
    void SetActive(bool value);

    engine::Handle<engine::Image> img;
    float _sec = 0.0f;  // s, the last time adjustment
    engine::Color clrPos = engine::Color::green();
    engine::Color clrNeg = engine::Color::red();
};

}  // namespace game
