/*
 * Computes each curve from its four arguments alone, with no state. Typically the time is scaled
 * to u, a shape running from 0 to 1 is evaluated on it, and the result is multiplied by c and
 * offset by b. Many InOut curves divide by half the duration instead, so u runs from 0 to 2 and
 * the branch at 1 picks the half. The OutIn curves share one helper, which is handed the matching
 * Out and In functions. d is a divisor and must not be zero, and t is not clamped.
 */
#include "game/foundation/EasingG.h"

#include <cmath>

namespace game {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float HALF_PI = PI * 0.5f;
constexpr float TWO_PI = PI * 2.0f;
constexpr float BACK_OVERSHOOT = 1.70158f;
constexpr float BACK_OVERSHOOT_IN_OUT = 2.5949094f;  // 1.70158 * 1.525

// Out over the first half towards b + c/2, In over the second half.
float OutIn(EasingG::EaseFunction out, EasingG::EaseFunction in, float t, float b, float c, float d) {
    // With b = 0, c = 10 and d = 2, t = 0.5 runs Out at time 1 of 2 towards 5, and t = 1.5 runs In
    // at time 1 of 2 from 5 to 10. At the midpoint In starts at its time 0, which gives b + c/2.
    if (t < d * 0.5f) return out(t * 2.0f, b, c * 0.5f, d);
    return in(t * 2.0f - d, b + c * 0.5f, c * 0.5f, d);
}

// Elastic with amplitude c, period p and phase p/4, in both directions.
float ElasticIn(float u, float c, float d, float p) {
    // The quarter-period phase makes the sine -1 at u = 1, where the power is 1, so the curve ends
    // on c.
    float s = p * 0.25f;
    u -= 1.0f;
    return -(c * std::exp2(10.0f * u) * std::sin((u * d - s) * TWO_PI / p));
}

// At u = 0 the sine is -1 and cancels the added c. At u = 1 a small remainder of the swing is
// left, so the callers return the end value themselves.
float ElasticOut(float u, float c, float d, float p) {
    float s = p * 0.25f;
    return c * std::exp2(-10.0f * u) * std::sin((u * d - s) * TWO_PI / p) + c;
}

}  // namespace

float EasingG::EaseNone(float t, float b, float c, float d) { return c * t / d + b; }

float EasingG::EaseInQuad(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}

float EasingG::EaseOutQuad(float t, float b, float c, float d) {
    float u = t / d;
    // A parabola with its top at u = 1: half the time covers -0.5 * -1.5 = 0.75 of c.
    return -c * u * (u - 2.0f) + b;
}

float EasingG::EaseInOutQuad(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1.0f) return c * 0.5f * u * u + b;
    // The bracket is -1 at u = 1 and -2 at u = 2, so this half runs from c/2, where the first one
    // stopped, to c.
    return -c * 0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f) + b;
}

float EasingG::EaseOutInQuad(float t, float b, float c, float d) { return OutIn(EaseOutQuad, EaseInQuad, t, b, c, d); }

float EasingG::EaseInCubic(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u + b;
}

float EasingG::EaseOutCubic(float t, float b, float c, float d) {
    // Shifted to run from -1 to 0, so the cube plus 1 rises from 0 to 1: half the time gives
    // -0.125 + 1 = 0.875 of c.
    float u = t / d - 1.0f;
    return c * (u * u * u + 1.0f) + b;
}

float EasingG::EaseInOutCubic(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1.0f) return c * 0.5f * u * u * u + b;
    u -= 2.0f;
    return c * 0.5f * (u * u * u + 2.0f) + b;
}

float EasingG::EaseOutInCubic(float t, float b, float c, float d) {
    return OutIn(EaseOutCubic, EaseInCubic, t, b, c, d);
}

float EasingG::EaseInQuart(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u + b;
}

float EasingG::EaseOutQuart(float t, float b, float c, float d) {
    float u = t / d - 1.0f;
    // An even power is positive at u = -1, so the sign is flipped here, unlike in the cubic and
    // quintic curves.
    return -c * (u * u * u * u - 1.0f) + b;
}

float EasingG::EaseInOutQuart(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1.0f) return c * 0.5f * u * u * u * u + b;
    u -= 2.0f;
    // At u = -1 this is -0.5 * (1 - 2), half of c; at u = 0 it is all of c.
    return -c * 0.5f * (u * u * u * u - 2.0f) + b;
}

float EasingG::EaseOutInQuart(float t, float b, float c, float d) {
    return OutIn(EaseOutQuart, EaseInQuart, t, b, c, d);
}

float EasingG::EaseInQuint(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u * u + b;
}

float EasingG::EaseOutQuint(float t, float b, float c, float d) {
    float u = t / d - 1.0f;
    return c * (u * u * u * u * u + 1.0f) + b;
}

float EasingG::EaseInOutQuint(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1.0f) return c * 0.5f * u * u * u * u * u + b;
    u -= 2.0f;
    return c * 0.5f * (u * u * u * u * u + 2.0f) + b;
}

float EasingG::EaseOutInQuint(float t, float b, float c, float d) {
    return OutIn(EaseOutQuint, EaseInQuint, t, b, c, d);
}

float EasingG::EaseInSine(float t, float b, float c, float d) { return -c * std::cos(t / d * HALF_PI) + c + b; }

float EasingG::EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * HALF_PI) + b; }

float EasingG::EaseInOutSine(float t, float b, float c, float d) {
    // The cosine falls from 1 to -1 over the duration, so the bracket runs from 0 to -2.
    return -c * 0.5f * (std::cos(PI * t / d) - 1.0f) + b;
}

float EasingG::EaseOutInSine(float t, float b, float c, float d) { return OutIn(EaseOutSine, EaseInSine, t, b, c, d); }

// 2^-10 is not 0, so the Expo curves are offset by 0.1 % of c to approach their ends smoothly; the ends
// themselves are set exactly.
float EasingG::EaseInExpo(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    return c * std::exp2(10.0f * (t / d - 1.0f)) + b - c * 0.001f;
}

float EasingG::EaseOutExpo(float t, float b, float c, float d) {
    // The start needs no test: 2^0 is 1, the bracket is 0 and the result is b.
    if (t == d) return b + c;
    return c * 1.001f * (1.0f - std::exp2(-10.0f * t / d)) + b;
}

float EasingG::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    float u = t / (d * 0.5f);
    float half = c * 0.5f;
    if (u < 1.0f) return half * std::exp2(10.0f * (u - 1.0f)) + b - half * 0.001f;
    return half * 1.001f * (1.0f - std::exp2(-10.0f * (u - 1.0f))) + b + half;
}

float EasingG::EaseOutInExpo(float t, float b, float c, float d) { return OutIn(EaseOutExpo, EaseInExpo, t, b, c, d); }

float EasingG::EaseInCirc(float t, float b, float c, float d) {
    float u = t / d;
    // For t above d the root is taken of a negative number and the result is NaN.
    return -c * (std::sqrt(1.0f - u * u) - 1.0f) + b;
}

float EasingG::EaseOutCirc(float t, float b, float c, float d) {
    float u = t / d - 1.0f;
    return c * std::sqrt(1.0f - u * u) + b;
}

float EasingG::EaseInOutCirc(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1.0f) return -c * 0.5f * (std::sqrt(1.0f - u * u) - 1.0f) + b;
    u -= 2.0f;
    return c * 0.5f * (std::sqrt(1.0f - u * u) + 1.0f) + b;
}

float EasingG::EaseOutInCirc(float t, float b, float c, float d) { return OutIn(EaseOutCirc, EaseInCirc, t, b, c, d); }

float EasingG::EaseInElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    float u = t / d;
    // When t equals d the quotient is exactly 1, so the exact comparison catches the end.
    if (u == 1.0f) return b + c;
    return ElasticIn(u, c, d, d * 0.3f) + b;
}

float EasingG::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    float u = t / d;
    if (u == 1.0f) return b + c;
    return ElasticOut(u, c, d, d * 0.3f) + b;
}

float EasingG::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    float u = t / (d * 0.5f);
    if (u == 2.0f) return b + c;
    // The period is 1.5 times that of the one-way curves. At u = 0 the sine is -1, and both
    // branches below give c/2.
    float p = d * 0.45f;
    float s = p * 0.25f;
    u -= 1.0f;
    if (u < 0.0f) return -0.5f * (c * std::exp2(10.0f * u) * std::sin((u * d - s) * TWO_PI / p)) + b;
    return c * std::exp2(-10.0f * u) * std::sin((u * d - s) * TWO_PI / p) * 0.5f + c + b;
}

float EasingG::EaseOutInElastic(float t, float b, float c, float d) {
    return OutIn(EaseOutElastic, EaseInElastic, t, b, c, d);
}

float EasingG::EaseInBack(float t, float b, float c, float d) {
    float u = t / d;
    // The bracket is negative until u is about 0.63, so the curve first moves away from the
    // target: at half time it is at about -0.088 of c.
    return c * u * u * ((BACK_OVERSHOOT + 1.0f) * u - BACK_OVERSHOOT) + b;
}

float EasingG::EaseOutBack(float t, float b, float c, float d) {
    float u = t / d - 1.0f;
    // The mirror image of EaseInBack: it passes the target, at about 1.088 of c at half time, then
    // returns to it.
    return c * (u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f) + b;
}

float EasingG::EaseInOutBack(float t, float b, float c, float d) {
    // Each half is scaled by c/2, so the larger constant is needed to keep the overshoot at about
    // 10 % of c, as in the one-way curves.
    constexpr float S = BACK_OVERSHOOT_IN_OUT;
    float u = t / (d * 0.5f);
    if (u < 1.0f) return c * 0.5f * (u * u * ((S + 1.0f) * u - S)) + b;
    u -= 2.0f;
    return c * 0.5f * (u * u * ((S + 1.0f) * u + S) + 2.0f) + b;
}

float EasingG::EaseOutInBack(float t, float b, float c, float d) { return OutIn(EaseOutBack, EaseInBack, t, b, c, d); }

// Four parabolas of equal curvature. 7.5625 is 2.75 squared, so the first reaches 1 at u = 1/2.75.
// Each later one is centred on its own interval by the shift of u and dips to 0.75, 0.9375 and
// 0.984375, meeting its neighbours at 1.
float EasingG::EaseOutBounce(float t, float b, float c, float d) {
    float u = t / d;
    if (u < 1.0f / 2.75f) return c * (7.5625f * u * u) + b;
    if (u < 2.0f / 2.75f) {
        u -= 1.5f / 2.75f;
        return c * (7.5625f * u * u + 0.75f) + b;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return c * (7.5625f * u * u + 0.9375f) + b;
    }
    u -= 2.625f / 2.75f;
    return c * (7.5625f * u * u + 0.984375f) + b;
}

// EaseOutBounce mirrored in time and value. It gets 0 as its start so that b is added just once.
float EasingG::EaseInBounce(float t, float b, float c, float d) { return c - EaseOutBounce(d - t, 0.0f, c, d) + b; }

float EasingG::EaseInOutBounce(float t, float b, float c, float d) {
    // Both halves are computed from 0 over the full c and then halved; b is added outside, or it
    // would be halved too.
    if (t < d * 0.5f) return EaseInBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float EasingG::EaseOutInBounce(float t, float b, float c, float d) {
    return OutIn(EaseOutBounce, EaseInBounce, t, b, c, d);
}

}  // namespace game
