/*
 * Checks easing functions of the form f(t, b, c, d), with time t, start b, change c and duration
 * d. One table lists ten curve families in four variants each, and AllFunctions() flattens it
 * together with EaseNone, so the general rules run over the whole set. Those rules cover the two
 * ends, scaling by b, c and d, and how the combined variants are made from the simple ones. The
 * later tests pin single values and the constants inside the curves, which the general rules would
 * not notice if they changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/foundation/EasingG.h"

namespace {

using game::EasingG;
using Ease = EasingG::EaseFunction;

struct Curve {
    const char* name;
    Ease in, out, inOut, outIn;
};

// The table is built on the first call and shared by reference afterwards. A new family added here
// is picked up by the general tests, but the count of 41 below must then change too.
const std::vector<Curve>& Curves() {
    static const std::vector<Curve> curves = {
        {"Quad", EasingG::EaseInQuad, EasingG::EaseOutQuad, EasingG::EaseInOutQuad, EasingG::EaseOutInQuad},
        {"Cubic", EasingG::EaseInCubic, EasingG::EaseOutCubic, EasingG::EaseInOutCubic, EasingG::EaseOutInCubic},
        {"Quart", EasingG::EaseInQuart, EasingG::EaseOutQuart, EasingG::EaseInOutQuart, EasingG::EaseOutInQuart},
        {"Quint", EasingG::EaseInQuint, EasingG::EaseOutQuint, EasingG::EaseInOutQuint, EasingG::EaseOutInQuint},
        {"Sine", EasingG::EaseInSine, EasingG::EaseOutSine, EasingG::EaseInOutSine, EasingG::EaseOutInSine},
        {"Expo", EasingG::EaseInExpo, EasingG::EaseOutExpo, EasingG::EaseInOutExpo, EasingG::EaseOutInExpo},
        {"Circ", EasingG::EaseInCirc, EasingG::EaseOutCirc, EasingG::EaseInOutCirc, EasingG::EaseOutInCirc},
        {"Elastic", EasingG::EaseInElastic, EasingG::EaseOutElastic, EasingG::EaseInOutElastic,
         EasingG::EaseOutInElastic},
        {"Back", EasingG::EaseInBack, EasingG::EaseOutBack, EasingG::EaseInOutBack, EasingG::EaseOutInBack},
        {"Bounce", EasingG::EaseInBounce, EasingG::EaseOutBounce, EasingG::EaseInOutBounce, EasingG::EaseOutInBounce},
    };
    return curves;
}

// Holds a std::string, not a const char*, because the names are put together at run time from a
// prefix and the family name.
struct Named {
    std::string name;
    Ease f;
};

std::vector<Named> AllFunctions() {
    std::vector<Named> all = {{"EaseNone", EasingG::EaseNone}};
    for (const Curve& c : Curves()) {
        all.push_back({std::string("EaseIn") + c.name, c.in});
        all.push_back({std::string("EaseOut") + c.name, c.out});
        all.push_back({std::string("EaseInOut") + c.name, c.inOut});
        all.push_back({std::string("EaseOutIn") + c.name, c.outIn});
    }
    return all;
}

struct Range {
    float b, c, d;
};

// The unit case, a falling curve with a duration above 1, and a large change with a negative start
// and a duration below 1. Together they show a forgotten division by d or a wrong sign of c.
const std::vector<Range> RANGES = {{0.0f, 1.0f, 1.0f}, {3.0f, -7.5f, 2.0f}, {-100.0f, 250.0f, 0.4f}};

TEST(EasingGTest, EveryFunctionStartsAtBAndEndsAtBPlusC) {
    const std::vector<Named> all = AllFunctions();
    // EaseNone plus 10 families times 4 variants. The check catches a family that drops out of the
    // table.
    ASSERT_EQ(all.size(), 41u);
    for (const Named& n : all)
        for (const Range& r : RANGES) {
            SCOPED_TRACE(n.name + " b=" + std::to_string(r.b) + " c=" + std::to_string(r.c) +
                         " d=" + std::to_string(r.d));
            // The allowed error grows with the numbers involved: for b = -100 and c = 250 it is
            // 0.0005 + 0.0001 = 0.0006.
            float tolerance = 2e-6f * std::fabs(r.c) + 1e-6f * std::fabs(r.b);
            EXPECT_NEAR(n.f(0.0f, r.b, r.c, r.d), r.b, tolerance);
            EXPECT_NEAR(n.f(r.d, r.b, r.c, r.d), r.b + r.c, tolerance);
        }
}

// These curves would miss their ends by rounding or by their 0.1 % offset; they are set exactly instead.
TEST(EasingGTest, ExpoAndElasticEndsAreExact) {
    const std::vector<Named> exact = {
        {"EaseInExpo", EasingG::EaseInExpo},
        {"EaseOutExpo", EasingG::EaseOutExpo},
        {"EaseInOutExpo", EasingG::EaseInOutExpo},
        {"EaseOutInExpo", EasingG::EaseOutInExpo},
        {"EaseInElastic", EasingG::EaseInElastic},
        {"EaseOutElastic", EasingG::EaseOutElastic},
        {"EaseInOutElastic", EasingG::EaseInOutElastic},
        {"EaseOutInElastic", EasingG::EaseOutInElastic},
    };
    for (const Named& n : exact)
        for (const Range& r : RANGES) {
            SCOPED_TRACE(n.name);
            // Compared without tolerance, so the functions must return b and b + c themselves at
            // the two ends and not the result of their formula.
            EXPECT_EQ(n.f(0.0f, r.b, r.c, r.d), r.b);
            EXPECT_EQ(n.f(r.d, r.b, r.c, r.d), r.b + r.c);
        }
}

// f(t·d, b, c, d) = b + c·f(t, 0, 1, 1): the start, change and duration only move and stretch the curve.
TEST(EasingGTest, StartChangeAndDurationOnlyMoveAndStretchTheCurve) {
    for (const Named& n : AllFunctions())
        for (const Range& r : RANGES)
            for (float u : {0.1f, 0.3f, 0.45f, 0.6f, 0.85f}) {
                SCOPED_TRACE(n.name + " u=" + std::to_string(u) + " d=" + std::to_string(r.d));
                float unit = n.f(u, 0.0f, 1.0f, 1.0f);
                // The unit curve is the reference for the scaled call. The sample points lie on
                // both sides of 0.5, so both halves of the two-part curves are covered.
                EXPECT_NEAR(n.f(u * r.d, r.b, r.c, r.d), r.b + r.c * unit, 1e-4f * std::fabs(r.c) + 1e-5f);
            }
}

TEST(EasingGTest, HalfwayCurvesMeetTheMiddleAndOutInIsBuiltFromItsHalves) {
    for (const Curve& curve : Curves())
        for (const Range& r : RANGES) {
            SCOPED_TRACE(std::string(curve.name) + " d=" + std::to_string(r.d));
            float middle = r.b + r.c * 0.5f;
            float tolerance = 1e-5f * (std::fabs(r.b) + std::fabs(r.c));
            EXPECT_NEAR(curve.inOut(r.d * 0.5f, r.b, r.c, r.d), middle, tolerance);
            EXPECT_NEAR(curve.outIn(r.d * 0.5f, r.b, r.c, r.d), middle, tolerance);
            // The first half of an OutIn curve is the Out curve run at double speed over half the
            // change; the second half is the In curve starting from the middle. For Quad in the
            // unit range, t = 0.25 gives 0.5 * 0.75 = 0.375 and t = 0.75 gives 0.5 + 0.5 * 0.25 =
            // 0.625.
            EXPECT_NEAR(curve.outIn(r.d * 0.25f, r.b, r.c, r.d), curve.out(r.d * 0.5f, r.b, r.c * 0.5f, r.d),
                        tolerance);
            EXPECT_NEAR(curve.outIn(r.d * 0.75f, r.b, r.c, r.d), curve.in(r.d * 0.5f, middle, r.c * 0.5f, r.d),
                        tolerance);
        }
}

// Out values mirror the In values: EaseInBounce at 0.5 is 1 - 0.765625 = 0.234375. Several InOut
// values at 0.25 are half the In value at 0.5, such as Quad with 0.5 * 0.25 = 0.125. Back and
// Elastic are not: EaseInOutBack uses the larger constant 2.5949094 in place of 1.70158, and half
// of EaseInElastic's -0.015625 would not give 0.01196944.
TEST(EasingGTest, ValuesInsideTheCurves) {
    struct Case {
        const char* name;
        Ease f;
        float t, expected;
    };
    // b = 0, c = 1, d = 1.
    const std::vector<Case> cases = {
        {"EaseNone", EasingG::EaseNone, 0.3f, 0.3f},
        {"EaseInQuad", EasingG::EaseInQuad, 0.5f, 0.25f},
        {"EaseInCubic", EasingG::EaseInCubic, 0.5f, 0.125f},
        {"EaseInQuart", EasingG::EaseInQuart, 0.5f, 0.0625f},
        {"EaseInQuint", EasingG::EaseInQuint, 0.5f, 0.03125f},
        {"EaseInSine", EasingG::EaseInSine, 0.5f, 0.29289322f},
        {"EaseInExpo", EasingG::EaseInExpo, 0.5f, 0.03125f - 0.001f},
        {"EaseInCirc", EasingG::EaseInCirc, 0.5f, 0.13397460f},
        {"EaseInElastic", EasingG::EaseInElastic, 0.5f, -0.015625f},
        {"EaseInBack", EasingG::EaseInBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {"EaseInBounce", EasingG::EaseInBounce, 0.5f, 0.234375f},
        {"EaseOutQuad", EasingG::EaseOutQuad, 0.5f, 0.75f},
        {"EaseOutCubic", EasingG::EaseOutCubic, 0.5f, 0.875f},
        {"EaseOutQuart", EasingG::EaseOutQuart, 0.5f, 0.9375f},
        {"EaseOutQuint", EasingG::EaseOutQuint, 0.5f, 0.96875f},
        {"EaseOutSine", EasingG::EaseOutSine, 0.5f, 0.70710678f},
        {"EaseOutExpo", EasingG::EaseOutExpo, 0.5f, 1.001f * (1.0f - 0.03125f)},
        {"EaseOutCirc", EasingG::EaseOutCirc, 0.5f, 0.86602540f},
        {"EaseOutElastic", EasingG::EaseOutElastic, 0.5f, 1.015625f},
        {"EaseOutBack", EasingG::EaseOutBack, 0.5f, 1.0876975f},
        {"EaseOutBounce", EasingG::EaseOutBounce, 0.5f, 0.765625f},
        {"EaseInOutQuad", EasingG::EaseInOutQuad, 0.25f, 0.125f},
        {"EaseInOutCubic", EasingG::EaseInOutCubic, 0.25f, 0.0625f},
        {"EaseInOutQuart", EasingG::EaseInOutQuart, 0.25f, 0.03125f},
        {"EaseInOutQuint", EasingG::EaseInOutQuint, 0.25f, 0.015625f},
        {"EaseInOutSine", EasingG::EaseInOutSine, 0.25f, 0.14644661f},
        {"EaseInOutExpo", EasingG::EaseInOutExpo, 0.25f, 0.015625f - 0.0005f},
        {"EaseInOutCirc", EasingG::EaseInOutCirc, 0.25f, 0.06698730f},
        {"EaseInOutElastic", EasingG::EaseInOutElastic, 0.25f, 0.01196944f},
        {"EaseInOutBack", EasingG::EaseInOutBack, 0.25f, 0.5f * 0.25f * (3.5949094f * 0.5f - 2.5949094f)},
        {"EaseInOutBounce", EasingG::EaseInOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.f(c.t, 0.0f, 1.0f, 1.0f), c.expected, 2e-6f) << c.name << " at " << c.t;
}

TEST(EasingGTest, QuadInOutExactValues) {
    struct Case {
        float t, b, c, d, expected;
    };
    // For t = 0.5, b = 10, c = -4 and d = 2 the relative time is 0.25, the unit curve gives 0.125,
    // and 10 - 4 * 0.125 = 9.5. The last case does the same in the second half: 0.75 gives 0.875,
    // and 2 + 8 * 0.875 = 9.
    const std::vector<Case> cases = {
        {0.25f, 0.0f, 1.0f, 1.0f, 0.125f}, {0.5f, 0.0f, 1.0f, 1.0f, 0.5f},   {0.75f, 0.0f, 1.0f, 1.0f, 0.875f},
        {0.5f, 10.0f, -4.0f, 2.0f, 9.5f},  {1.0f, 10.0f, -4.0f, 2.0f, 8.0f}, {1.5f, 10.0f, -4.0f, 2.0f, 6.5f},
        {3.0f, 2.0f, 8.0f, 4.0f, 9.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EasingG::EaseInOutQuad(c.t, c.b, c.c, c.d), c.expected)
            << "t=" << c.t << " b=" << c.b << " c=" << c.c << " d=" << c.d;
}

TEST(EasingGTest, CurveConstants) {
    // Back overshoots below the start by about 10 %: the minimum of u²(2.70158u − 1.70158) is at u = 0.4199.
    EXPECT_NEAR(EasingG::EaseInBack(0.41990f, 0.0f, 1.0f, 1.0f), -0.1000041f, 1e-5f);
    // The Out curve is the In curve turned around, 1 - in(1 - u), so the dip below 0 becomes an
    // equal overshoot above 1.
    EXPECT_NEAR(EasingG::EaseOutBack(1.0f - 0.41990f, 0.0f, 1.0f, 1.0f), 1.1000041f, 1e-5f);
    // The mirror of the value at 0.25: 0.125 * (3.5949094 * 0.5 - 2.5949094) = -0.0996818, and 1
    // minus that is 1.0996818.
    EXPECT_NEAR(EasingG::EaseInOutBack(0.75f, 0.0f, 1.0f, 1.0f), 1.0996818f, 1e-6f);

    // Bounce: one parabola per bounce, factor 7.5625, landing at 1 at each breakpoint.
    struct Point {
        float u, value;
    };
    // The samples hit each of the four arcs. In the first, 7.5625 * 0.2² = 0.3025. In the third,
    // 0.8 lies 0.01818 before the arc's lowest point at 2.25/2.75, which gives 0.0025 + 0.9375 =
    // 0.94. The last sample is the lowest point of the last arc.
    const std::vector<Point> bounce = {
        {0.2f, 0.3025f}, {1.0f / 2.75f - 1e-6f, 1.0f}, {0.5f, 0.765625f},
        {0.8f, 0.94f},   {0.95f, 0.98453125f},         {2.625f / 2.75f, 0.984375f},
    };
    for (const Point& p : bounce)
        EXPECT_NEAR(EasingG::EaseOutBounce(p.u, 0.0f, 1.0f, 1.0f), p.value, 2e-5f) << "u=" << p.u;
    // The In curve is 1 - out(1 - u), so 0.2 reads the Out curve at 0.8.
    EXPECT_NEAR(EasingG::EaseInBounce(0.2f, 0.0f, 1.0f, 1.0f), 1.0f - 0.94f, 1e-5f);

    // Expo: 2^(10(u−1)) − 0.001 and 1.001(1 − 2^(−10u)), so both start and end within 0.1 % without a jump.
    EXPECT_NEAR(EasingG::EaseInExpo(1e-6f, 0.0f, 1.0f, 1.0f), std::exp2(-10.0f) - 0.001f, 1e-7f);
    // 2^(10 * -0.1) is 0.5, less the offset of 0.001. The samples at 1e-6 from the ends are there
    // because the ends themselves are set exactly and would hide the formula.
    EXPECT_NEAR(EasingG::EaseInExpo(0.9f, 0.0f, 1.0f, 1.0f), 0.499f, 1e-6f);
    EXPECT_NEAR(EasingG::EaseOutExpo(0.1f, 0.0f, 1.0f, 1.0f), 1.001f * 0.5f, 1e-6f);
    EXPECT_NEAR(EasingG::EaseOutExpo(1.0f - 1e-6f, 0.0f, 1.0f, 1.0f), 1.001f * (1.0f - std::exp2(-10.0f)), 1e-5f);
    EXPECT_NEAR(EasingG::EaseInOutExpo(0.75f, 0.0f, 1.0f, 1.0f), 0.5f + 0.5f * 1.001f * (1.0f - 0.03125f), 1e-6f);

    // Elastic: period 0.3·d and phase a quarter period.
    EXPECT_NEAR(EasingG::EaseOutElastic(0.1f, 0.0f, 1.0f, 1.0f), 1.25f, 1e-5f);
    // At u = 0.1 the Out curve has decayed to 2^-1 and its sine stands at (0.1 - 0.075) / 0.3 of a
    // turn, 30 degrees, so it gives 1 + 0.5 * 0.5 = 1.25. The In curve mirrors it to 1 - 1.25 =
    // -0.25.
    EXPECT_NEAR(EasingG::EaseInElastic(0.9f, 0.0f, 1.0f, 1.0f), -0.25f, 1e-5f);
    // t = 0.2 with d = 2 is u = 0.1 again, which shows that the period stretches with the
    // duration.
    EXPECT_NEAR(EasingG::EaseOutElastic(0.2f, 5.0f, 2.0f, 2.0f), 5.0f + 2.0f * 1.25f, 1e-5f);
}

}  // namespace
