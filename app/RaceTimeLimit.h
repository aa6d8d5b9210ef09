#pragma once

#include "engine/core/MonoBehaviour.h"

// Finishes the live race after `seconds` of race time, as running out of race time would, so
// that a window shows the results page after a known stretch of racing (the headless runner's
// --seconds does the same).
class RaceTimeLimit : public engine::MonoBehaviour {
public:
    void Update() override;

    double seconds = 10.0;  // of live race time, unscaled

private:
    double _raced = 0.0;
    bool _done = false;
};
