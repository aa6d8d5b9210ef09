/*
 * Produces repeatable pseudo-random integers, floats and vectors from a state of four words. Draws
 * go through Next, which advances the state, so the number of earlier draws affects every later
 * result. The static Random functions share one global state with a fixed initial seed, while a
 * RandomStream advances its own state and leaves the global sequence alone.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {

// k must lie in 1 to 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// One step of xoshiro128**; the result is computed from s[1] before the state changes.
uint32_t Next(Random::State& st) {
    uint32_t* s = st.s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

void SeedState(Random::State& st, uint32_t seed) {
    // splitmix32 spreads one seed over the four words; the state is never all zero.
    uint32_t z = seed;
    for (uint32_t& w : st.s) {
        z += 0x9E3779B9u;
        uint32_t x = z;
        x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
        x = (x ^ (x >> 13)) * 0xC2B2AE35u;
        w = x ^ (x >> 16);
    }
    // An all-zero state would stay zero and yield 0 forever.
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
}

int RangeInt(Random::State& st, int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because a range such as -2000000000 to 2000000000 overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift mapping: uniform enough for spans far below 2^32 and identical everywhere.
    uint64_t r = (static_cast<uint64_t>(Next(st)) * span) >> 32;
    // max is excluded: with min 10, max 20 and a draw of 0x80000000, r is 5 and the result 15.
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float Value01(Random::State& st) {
    // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(Next(st) >> 8) / 16777215.0f;
}

Random::State& Global() {
    static Random::State state = [] {
        Random::State s{};
        SeedState(s, 0x5EEDu);
        return s;
    }();
    return state;
}

}  // namespace

void Random::InitState(uint32_t seed) { SeedState(Global(), seed); }
uint32_t Random::NextUInt() { return Next(Global()); }
int Random::Range(int min, int max) { return RangeInt(Global(), min, max); }
float Random::Range(float min, float max) { return min + (max - min) * Value01(Global()); }
float Random::value() { return Value01(Global()); }

Vector3 Random::insideUnitSphere() {
    // Draws points in the enclosing cube until one falls inside the ball, which keeps them evenly
    // spread; the number of draws used therefore varies.
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.magnitude();
        // Points too near the centre are redrawn, since dividing by a tiny or zero length gives no
        // usable direction.
        if (m > 1e-4f) return p / m;
    }
}

Random::State Random::GetState() { return Global(); }
// Restoring a state saved by GetState replays the same sequence from that point.
void Random::SetState(const State& s) { Global() = s; }

void RandomStream::Seed(uint32_t seed) { SeedState(state, seed); }
uint32_t RandomStream::NextUInt() { return Next(state); }
int RandomStream::Range(int min, int max) { return RangeInt(state, min, max); }
float RandomStream::Range(float min, float max) { return min + (max - min) * Value01(state); }
float RandomStream::value() { return Value01(state); }

}  // namespace engine
