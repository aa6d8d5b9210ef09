#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

// The engine's one global uniform source (xoshiro128**). Ranges are mapped by our own code, so
// the same seed gives the same run with any standard library.
class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max): max is excluded; returns min when max <= min.
    static int Range(int min, int max);
    // [min, max]: both ends included.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static uint32_t NextUInt();

    struct State {
        uint32_t s[4];
    };
    static State GetState();
    static void SetState(const State& s);
};

// A generator of its own for code that must not disturb the global sequence.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    int Range(int min, int max);
    float Range(float min, float max);
    float value();

    Random::State state{};
};

}  // namespace engine
