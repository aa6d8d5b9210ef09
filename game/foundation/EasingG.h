/*
 * Offers a family of stateless curves with one shared signature, so a caller can hold any of them
 * as an EaseFunction and swap it for another. The caller keeps the time and passes it in on each
 * call. t is not clamped, so it should be kept within 0 to d, and d must not be zero.
 */
#pragma once

namespace game {

// Penner's easing curves: t is the elapsed time, b the start value, c the total change and d the duration.
// Every curve gives b at t = 0 and b + c at t = d. An OutIn curve runs Out over the first half towards b + c/2
// and In over the second half.
struct EasingG {
    using EaseFunction = float (*)(float t, float b, float c, float d);

    // Constant speed: b = 10, c = 20 and d = 4 give 15 at t = 1.
    static float EaseNone(float t, float b, float c, float d);

    // At half time In has covered 1/4 of c, Out 3/4, and both InOut and OutIn 1/2.
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);

    // A higher power holds the change back longer: In has covered 1/8 of c at half time, against
    // 1/16 for Quart and 1/32 for Quint.
    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);

    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);

    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    // Elastic swings past its ends, so values outside b to b + c must be acceptable to the user of
    // the result.
    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    // Back leaves the range once at an end, by about 10 % of c for In, Out and InOut.
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    // Bounce stays between b and b + c, but turns back several times on the way.
    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

}  // namespace game
