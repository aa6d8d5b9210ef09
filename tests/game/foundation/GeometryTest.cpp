/*
 * Checks the vector, quaternion, matrix, plane and bounds types, their conversions to the engine's
 * types, and the helpers in MathC. Expected values are either worked out by hand or derived a
 * second way, such as composing a transform step by step and comparing it with the matrix. Random
 * cases come from Uniform with fixed seeds, so a failure can be repeated. Near() and
 * SameRotation() compare with a tolerance and print both values; EXPECT_EQ is used where exact
 * equality is required. Much of the checking concerns degenerate input: vectors too short to
 * normalize, singular matrices, half turns and touching boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "game/foundation/AngleAxisG.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/MathC.h"
#include "game/foundation/Matrix4x4G.h"
#include "game/foundation/PlaneG.h"
#include "game/foundation/QuaternionG.h"
#include "game/foundation/Vector3G.h"

namespace {

using game::AngleAxisG;
using game::BoundsG;
using game::MathC;
using game::Matrix4x4G;
using game::PlaneG;
using game::QuaternionG;
using game::Vector3G;

::testing::AssertionResult Near(const Vector3G& actual, const Vector3G& expected, float tolerance = 1e-5f) {
    // The differences are tested with <=, which is false for NaN, so a NaN component counts as a
    // failure and not as a match.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not within " << tolerance << " of "
                                         << expected.ToString();
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(const QuaternionG& actual, const QuaternionG& expected,
                                        float tolerance = 1e-5f) {
    float dot = QuaternionG::Dot(actual, expected);
    // A negative dot product means the two quaternions describe nearby rotations with opposite
    // signs. Flipping one of them first makes the component comparison meaningful.
    float s = dot < 0.0f ? -1.0f : 1.0f;
    QuaternionG d = actual * s - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance &&
        std::fabs(d.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not the rotation " << expected.ToString();
}

::testing::AssertionResult Near(const Matrix4x4G& actual, const Matrix4x4G& expected, float tolerance) {
    // Walks the matrix as 16 floats starting at m00, so it depends on the elements being declared
    // without gaps in the order m00, m01 up to m33. Index 6 is reported as m12. The negated <=
    // makes NaN count as a mismatch.
    const float* a = &actual.m00;
    const float* e = &expected.m00;
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - e[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element m" << i / 4 << i % 4 << " is " << a[i] << ", expected " << e[i];
    return ::testing::AssertionSuccess();
}

// Floats from the generator's raw output, so the cases are the same with every standard library.
class Uniform {
public:
    explicit Uniform(uint32_t seed) : _engine(seed) {}
    // The 32-bit output is divided by 2^32 as a double, so an output of 2147483648 gives exactly
    // 0.5 and the midpoint between lo and hi. The generator's sequence is fixed by the C++
    // standard, while the results of the standard distributions are not.
    float operator()(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(_engine() / 4294967296.0); }
    // A braced list is evaluated from left to right, so x, y and z are drawn in that order. In an
    // ordinary argument list the compiler could choose the order, and the cases would differ
    // between compilers.
    Vector3G Vector(float lo, float hi) { return {(*this)(lo, hi), (*this)(lo, hi), (*this)(lo, hi)}; }
    // A random axis close to zero could not be normalized reliably, so it is replaced by up. The
    // axis is drawn before the angle, and changing that order changes the rotations that follow.
    QuaternionG Rotation() {
        Vector3G axis = Vector(-1.0f, 1.0f);
        if (axis.sqrMagnitude() < 1e-4f) axis = Vector3G::up();
        return QuaternionG::AngleAxis((*this)(-180.0f, 180.0f), axis);
    }

private:
    // Each draw advances this state. Adding or removing a draw inside a test therefore shifts all
    // later values of that test's generator.
    std::mt19937 _engine;
};

// ---- Vector3G -------------------------------------------------------------------------------------------------

TEST(Vector3GTest, NormalizeReturnsOldLengthAndLeavesTooShortVectorsAlone) {
    // length is what Normalize() must return: the length before the change, or 0 when the vector
    // was left as it was.
    struct Case {
        Vector3G v;
        float length;
        Vector3G result;
    };
    const float e = MathC::Epsilon;
    // Vectors whose squared length reaches SqrEpsilon, 1e-10, are still normalized; the case with
    // e sits exactly on that limit. Below it the vector keeps its value and the returned length is
    // 0, not the true small length.
    const std::vector<Case> cases = {
        {{3.0f, 4.0f, 0.0f}, 5.0f, {0.6f, 0.8f, 0.0f}},     {{0.0f, -2.0f, 0.0f}, 2.0f, {0.0f, -1.0f, 0.0f}},
        {{e, 0.0f, 0.0f}, e, {1.0f, 0.0f, 0.0f}},            // squared length exactly SqrEpsilon
        {{1e-6f, 1e-6f, 0.0f}, 0.0f, {1e-6f, 1e-6f, 0.0f}},  // squared length 2e-12
        {{0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vector3G v = c.v;
        EXPECT_FLOAT_EQ(v.Normalize(), c.length) << c.v.ToString();
        EXPECT_TRUE(Near(v, c.result, 1e-6f));
        // A fresh copy, because v has already been normalized in place and could not show a change
        // made by normalized().
        Vector3G original = c.v;
        EXPECT_TRUE(Near(original.normalized(), c.result, 1e-6f));
        EXPECT_EQ(original, c.v) << "normalized() must not change its source";
    }
}

TEST(Vector3GTest, ArithmeticAndInPlaceOperations) {
    Vector3G a(1.0f, 2.0f, 3.0f);
    Vector3G b(-4.0f, 0.5f, 2.0f);
    EXPECT_EQ(a + b, Vector3G(-3.0f, 2.5f, 5.0f));
    EXPECT_EQ(a - b, Vector3G(5.0f, 1.5f, 1.0f));
    EXPECT_EQ(-a, Vector3G(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(a * 2.0f, Vector3G(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(2.0f * a, Vector3G(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(a / 4.0f, Vector3G(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(Vector3G(1.0f, 2.0f), Vector3G(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(Vector3G::Dot(a, b), -4.0f + 1.0f + 6.0f);
    // Right cross up gives forward. This fixes the sign convention that the rotation and look-at
    // tests rely on.
    EXPECT_EQ(Vector3G::Cross(Vector3G::right(), Vector3G::up()), Vector3G::forward());
    // Works out to (4 - 1.5, -12 - 2, 0.5 + 8) = (2.5, -14, 8.5).
    EXPECT_EQ(Vector3G::Cross(a, b),
              Vector3G(2.0f * 2.0f - 3.0f * 0.5f, 3.0f * -4.0f - 1.0f * 2.0f, 1.0f * 0.5f - 2.0f * -4.0f));
    EXPECT_FLOAT_EQ(Vector3G::Distance(a, b), std::sqrt(25.0f + 2.25f + 1.0f));
    EXPECT_FLOAT_EQ(Vector3G::SqrDistance(a, b), 25.0f + 2.25f + 1.0f);
    EXPECT_FLOAT_EQ(a.magnitude(), std::sqrt(14.0f));

    // The in-place operations form a chain on one vector: (3, 3, 3) plus a is (4, 5, 6), and minus
    // b is (8, 4.5, 4). An early error therefore also shows in the later checks.
    Vector3G v = a;
    v.Negate();
    EXPECT_EQ(v, -a);
    v.Set(1.0f, 1.0f, 1.0f);
    v.ScaleBy(3.0f);
    EXPECT_EQ(v, Vector3G(3.0f, 3.0f, 3.0f));
    v.IncrementBy(a);
    EXPECT_EQ(v, Vector3G(4.0f, 5.0f, 6.0f));
    v.DecrementBy(b);
    EXPECT_EQ(v, Vector3G(8.0f, 4.5f, 4.0f));
}

TEST(Vector3GTest, AngleIsInDegreesAndNeverNaN) {
    struct Case {
        Vector3G v0, v1;
        float degrees;
    };
    const Vector3G odd(0.3f, 0.7f, 0.1f);
    // The pairs built from odd and its multiples have a cosine of 1 or -1 in theory, but rounding
    // can push it slightly beyond, where acos returns NaN. The last pair has short vectors, which
    // must still give an angle.
    const std::vector<Case> cases = {
        {Vector3G::right(), Vector3G::forward(), 90.0f},
        {Vector3G::right(), Vector3G::right(), 0.0f},
        {Vector3G::right(), -Vector3G::right(), 180.0f},
        {Vector3G::right(), Vector3G(1.0f, 1.0f, 0.0f), 45.0f},
        {odd, odd * 3.0f, 0.0f},
        {odd, odd * -7.0f, 180.0f},
        {Vector3G(1e-3f, 2e-3f, 5e-4f), Vector3G(1e-3f, 2e-3f, 5e-4f) * 1000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float angle = Vector3G::Angle(c.v0, c.v1);
        EXPECT_FALSE(std::isnan(angle)) << c.v0.ToString() << " " << c.v1.ToString();
        // The tolerance is wide because acos is very steep near 1: a cosine just 6e-8 too small
        // already gives an angle of about 0.02 degrees.
        EXPECT_NEAR(angle, c.degrees, 0.05f) << c.v0.ToString() << " " << c.v1.ToString();
    }
    // Many parallel pairs: at least some of them round the dot product past 1.
    Uniform random(7);
    for (int i = 0; i < 200; ++i) {
        Vector3G v = random.Vector(-10.0f, 10.0f);
        // The factor is between 0.1 and 10 and so positive, which keeps the two vectors pointing
        // the same way with an expected angle of 0.
        float angle = Vector3G::Angle(v, v * random(0.1f, 10.0f));
        ASSERT_FALSE(std::isnan(angle)) << v.ToString();
        EXPECT_NEAR(angle, 0.0f, 0.05f);
    }
}

TEST(Vector3GTest, LerpClampsT) {
    Vector3G from(0.0f, 10.0f, -2.0f);
    Vector3G to(4.0f, 0.0f, 2.0f);
    // A quarter of the way: 0 + 0.25 * 4, 10 - 0.25 * 10 and -2 + 0.25 * 4. Outside 0 to 1 the end
    // points must come back exactly.
    EXPECT_TRUE(Near(Vector3G::Lerp(from, to, 0.25f), {1.0f, 7.5f, -1.0f}));
    EXPECT_EQ(Vector3G::Lerp(from, to, -1.0f), from);
    EXPECT_EQ(Vector3G::Lerp(from, to, 3.0f), to);
}

TEST(Vector3GTest, RotateTurnsTowardsTargetAndReturnsTargetForParallelVectors) {
    // The third argument is the share of the angle to turn. Half of the 90 degrees between right
    // and forward is 45 degrees, so both components are the square root of 0.5.
    EXPECT_TRUE(
        Near(Vector3G::Rotate(Vector3G::right(), Vector3G::forward(), 0.5f), {std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}));
    EXPECT_TRUE(Near(Vector3G::Rotate(Vector3G::right(), Vector3G::forward(), 1.0f), Vector3G::forward()));
    EXPECT_TRUE(Near(Vector3G::Rotate(Vector3G::right(), Vector3G::forward(), 0.0f), Vector3G::right()));
    // The length of from is kept; only the direction turns.
    EXPECT_TRUE(Near(Vector3G::Rotate(Vector3G(0.0f, 3.0f, 0.0f), Vector3G::forward(), 1.0f), {0.0f, 0.0f, 3.0f}));

    struct Case {
        Vector3G from, to;
    };
    // Without a usable rotation axis the function returns to itself, whatever the share is, with
    // the length of to and not that of from. This includes opposite vectors, so up jumps straight
    // to (0, -5, 0). The last pair is perpendicular, but its cross product is just 1e-4 long.
    const std::vector<Case> parallel = {
        {Vector3G::right(), Vector3G(2.0f, 0.0f, 0.0f)},
        {Vector3G::up(), Vector3G(0.0f, -5.0f, 0.0f)},
        {Vector3G(0.01f, 0.0f, 0.0f), Vector3G(0.0f, 0.01f, 0.0f)},  // cross product too short to be an axis
    };
    for (const Case& c : parallel) EXPECT_EQ(Vector3G::Rotate(c.from, c.to, 0.3f), c.to) << c.to.ToString();
}

TEST(Vector3GTest, ComponentComparisons) {
    const Vector3G a(1.0f, 2.0f, 3.0f);
    struct Case {
        Vector3G b;
        bool lessAll, lessEqualAll, greaterAll, greaterEqualAll, lessAny, lessEqualAny, greaterAny, greaterEqualAny;
    };
    // The rows cover b larger in every component, equal, smaller in every component, mixed, and
    // larger in one with the rest equal. In the mixed row the four All forms are false while the
    // four Any forms are true, so LessAll being false does not imply GreaterEqualAll.
    const std::vector<Case> cases = {
        {{2.0f, 3.0f, 4.0f}, true, true, false, false, true, true, false, false},
        {{1.0f, 2.0f, 3.0f}, false, true, false, true, false, true, false, true},
        {{0.0f, 1.0f, 2.0f}, false, false, true, true, false, false, true, true},
        {{1.0f, 3.0f, 2.0f}, false, false, false, false, true, true, true, true},
        {{1.0f, 2.0f, 4.0f}, false, true, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.ToString());
        EXPECT_EQ(Vector3G::LessAll(a, c.b), c.lessAll);
        EXPECT_EQ(Vector3G::LessEqualAll(a, c.b), c.lessEqualAll);
        EXPECT_EQ(Vector3G::GreaterAll(a, c.b), c.greaterAll);
        EXPECT_EQ(Vector3G::GreaterEqualAll(a, c.b), c.greaterEqualAll);
        EXPECT_EQ(Vector3G::LessAny(a, c.b), c.lessAny);
        EXPECT_EQ(Vector3G::LessEqualAny(a, c.b), c.lessEqualAny);
        EXPECT_EQ(Vector3G::GreaterAny(a, c.b), c.greaterAny);
        EXPECT_EQ(Vector3G::GreaterEqualAny(a, c.b), c.greaterEqualAny);
    }
}

TEST(Vector3GTest, ParseReadsUpToThreeComponentsAndNeverFails) {
    struct Case {
        std::string text;
        Vector3G expected;
    };
    // Each component is read on its own, and one that is not entirely a finite number in float
    // range becomes 0 without affecting its neighbours: "2.5kg,1" gives (0, 1, 0). Spaces, tabs
    // and one leading plus are accepted, missing components are 0, and everything after the third
    // is ignored.
    const std::vector<Case> cases = {
        {"1,2,3", {1.0f, 2.0f, 3.0f}},
        {"1.5, -2.25", {1.5f, -2.25f, 0.0f}},
        {" 7 ,+8,\t9 ", {7.0f, 8.0f, 9.0f}},
        {"1e2,3,4,5", {100.0f, 3.0f, 4.0f}},
        {"", {0.0f, 0.0f, 0.0f}},
        {"abc,2,x", {0.0f, 2.0f, 0.0f}},
        {"1,,3", {1.0f, 0.0f, 3.0f}},
        {"2.5kg,1", {0.0f, 1.0f, 0.0f}},
        {"1,5", {1.0f, 5.0f, 0.0f}},  // "," separates components; it is never a decimal point
        {"nan,inf,1e50", {0.0f, 0.0f, 0.0f}},
        {"+-1,--2,3", {0.0f, 0.0f, 3.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(Vector3G::Parse(c.text), c.expected) << '"' << c.text << '"';
}

// A global locale with "," as its decimal point must not change how numbers are read or written.
TEST(Vector3GTest, ParseAndToStringIgnoreTheGlobalLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes over the new facet and deletes it when its last user is gone, so there is
    // no matching delete here.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    Vector3G parsed = Vector3G::Parse("1.5,2.25,-0.125");
    std::string text = Vector3G(0.5f, 1.0f, -2.0f).ToString();
    // The old locale comes back before the checks, so a failing check cannot leave the comma
    // setting behind for the tests that follow.
    std::locale::global(previous);
    EXPECT_EQ(parsed, Vector3G(1.5f, 2.25f, -0.125f));
    EXPECT_EQ(text, "(0.5, 1, -2)");
}

TEST(GeometryToStringTest, FormatsOfEachType) {
    EXPECT_EQ(Vector3G(1.0f, 0.5f, -2.0f).ToString(), "(1, 0.5, -2)");
    EXPECT_EQ(Vector3G(0.1f, 100.0f, 1e-7f).ToString(), "(0.1, 100, 1e-07)");
    EXPECT_EQ(QuaternionG(0.0f, 0.25f, 0.0f, 1.0f).ToString(), "(0, 0.25, 0, 1)");
    // The constructor takes the angle first, but the text shows the axis first and the angle last.
    EXPECT_EQ(AngleAxisG(90.0f, 0.0f, 1.0f, 0.0f).ToString(), "(0, 1, 0, 90)");
    EXPECT_EQ(PlaneG(Vector3G::up(), -2.5f).ToString(), "( 0, 1, 0, -2.5)");
    // The constructor takes a centre and a size: 1 - 2/2 = 0 and 1 - 4/2 = -1 for the minimum, 1 +
    // 1 = 2 and 1 + 2 = 3 for the maximum.
    EXPECT_EQ(BoundsG(Vector3G(1.0f, 1.0f, 1.0f), Vector3G(2.0f, 2.0f, 4.0f)).ToString(),
              "min: (0, 0, -1), max: (2, 2, 3)");
    // The text reads back to the same value.
    Vector3G v(1.0f / 3.0f, -2.0f / 7.0f, 1234.5677f);
    // Thirds and sevenths have no finite decimal form, so the exact comparison requires enough
    // digits to recover the same float. The brackets are cut off first, because with them the
    // outer components would not parse as numbers.
    std::string text = v.ToString();
    EXPECT_EQ(Vector3G::Parse(text.substr(1, text.size() - 2)), v) << text;
}

// ---- QuaternionG ----------------------------------------------------------------------------------------------

TEST(QuaternionGTest, NormalizeAndInverse) {
    // The length is the square root of 4, so each component is halved exactly and EXPECT_EQ is
    // possible.
    QuaternionG q(1.0f, 1.0f, 1.0f, 1.0f);
    q.Normalize();
    EXPECT_EQ(q, QuaternionG(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(QuaternionG(0.0f, 0.0f, 0.0f, 2.0f).normalized(), QuaternionG::identity());

    // The squared length is 2e-12, too short to normalize. Unlike Vector3G, which keeps such a
    // value, the quaternion becomes the identity, so the result can still be used as a rotation.
    QuaternionG tiny(1e-6f, 0.0f, 1e-6f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny, QuaternionG::identity());
    EXPECT_EQ(QuaternionG(0.0f, 0.0f, 0.0f, 0.0f).normalized(), QuaternionG::identity());

    // The conjugate, not divided by the squared norm.
    EXPECT_EQ(QuaternionG(1.0f, 2.0f, 3.0f, 4.0f).inverse(), QuaternionG(-1.0f, -2.0f, -3.0f, 4.0f));
    QuaternionG p(1.0f, 2.0f, 3.0f, 4.0f);
    p.Invert();
    EXPECT_EQ(p, QuaternionG(-1.0f, -2.0f, -3.0f, 4.0f));
    // For a unit quaternion the conjugate is also the true inverse. AngleAxis() returns a unit
    // quaternion, so the product has to cancel out.
    QuaternionG r = QuaternionG::AngleAxis(70.0f, Vector3G(1.0f, 2.0f, -1.0f));
    EXPECT_TRUE(SameRotation(r * r.inverse(), QuaternionG::identity()));
}

TEST(QuaternionGTest, ComponentWiseArithmetic) {
    QuaternionG a(1.0f, 2.0f, 3.0f, 4.0f);
    QuaternionG b(0.5f, -1.0f, 2.0f, -4.0f);
    EXPECT_EQ(a + b, QuaternionG(1.5f, 1.0f, 5.0f, 0.0f));
    EXPECT_EQ(a - b, QuaternionG(0.5f, 3.0f, 1.0f, 8.0f));
    EXPECT_EQ(-a, QuaternionG(-1.0f, -2.0f, -3.0f, -4.0f));
    EXPECT_EQ(a * 2.0f, QuaternionG(2.0f, 4.0f, 6.0f, 8.0f));
    EXPECT_EQ(2.0f * a, QuaternionG(2.0f, 4.0f, 6.0f, 8.0f));
    EXPECT_EQ(a / 2.0f, QuaternionG(0.5f, 1.0f, 1.5f, 2.0f));
    // The chain goes from a to a + b, back to a, to -a and again to a. The values are small sums
    // of powers of two, so exact comparison holds at each step.
    QuaternionG q = a;
    q.IncrementBy(b);
    EXPECT_EQ(q, a + b);
    q.DecrementBy(b);
    EXPECT_EQ(q, a);
    q.ScaleBy(-1.0f);
    EXPECT_EQ(q, -a);
    q.Negate();
    EXPECT_EQ(q, a);
    q.Set(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(q, QuaternionG(0.0f, 0.0f, 1.0f, 0.0f));
}

TEST(QuaternionGTest, AngleAxisRotatesCounterClockwiseAboutTheAxis) {
    QuaternionG q = QuaternionG::AngleAxis(90.0f, Vector3G(0.0f, 5.0f, 0.0f));  // the axis is normalized
    // A quarter turn stores the sine and cosine of half its angle: both y and w are sin 45 = cos
    // 45, the square root of 0.5.
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_TRUE(Near(q * Vector3G::right(), -Vector3G::forward()));
    EXPECT_TRUE(Near(q * Vector3G::forward(), Vector3G::right()));
    EXPECT_TRUE(Near(QuaternionG::AngleAxis(90.0f, Vector3G::forward()) * Vector3G::right(), Vector3G::up()));
    Vector3G out;
    q.Rotate(Vector3G(1.0f, 2.0f, 3.0f), out);
    // With right going to -forward and forward going to right, (1, 2, 3) becomes 3 along x, 2
    // along y and -1 along z.
    EXPECT_TRUE(Near(out, {3.0f, 2.0f, -1.0f}));

    QuaternionG s;
    s.SetAngleAxis(90.0f, Vector3G(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(s, q);
    s.SetAngleAxis(AngleAxisG(-30.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(s, QuaternionG::AngleAxis(-30.0f, Vector3G::right()));
}

TEST(QuaternionGTest, ProductAppliesTheRightOperandFirst) {
    QuaternionG q0 = QuaternionG::AngleAxis(90.0f, Vector3G::up());
    QuaternionG q1 = QuaternionG::AngleAxis(90.0f, Vector3G::right());
    // q1 turns forward to down, then q0 leaves down where it is.
    EXPECT_TRUE(Near((q0 * q1) * Vector3G::forward(), -Vector3G::up()));
    // Random pairs confirm the same rule without relying on special axes: rotating by the product
    // equals rotating by b and then by a. The tolerance is raised because the vectors are several
    // units long.
    Uniform random(11);
    for (int i = 0; i < 20; ++i) {
        QuaternionG a = random.Rotation();
        QuaternionG b = random.Rotation();
        Vector3G v = random.Vector(-5.0f, 5.0f);
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
    }
}

TEST(QuaternionGTest, AngleAxisGetterRoundTrip) {
    // The axis goes in with length 3 and comes back with length 1, so (1, 2, 2) is read as thirds.
    AngleAxisG a = QuaternionG::AngleAxis(73.0f, Vector3G(1.0f, 2.0f, 2.0f)).angleAxis();
    EXPECT_NEAR(a.angle, 73.0f, 1e-3f);
    EXPECT_TRUE(Near(a.axis, {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}));

    AngleAxisG none = QuaternionG::identity().angleAxis();
    EXPECT_FLOAT_EQ(none.angle, 0.0f);
    EXPECT_EQ(none.axis, Vector3G::zero());  // no rotation, no axis to divide out

    // Scalar parts outside [-1, 1] are normalized first instead of reaching acos.
    AngleAxisG big = QuaternionG(0.0f, 0.0f, 0.0f, 2.0f).angleAxis();
    EXPECT_FLOAT_EQ(big.angle, 0.0f);
    // Normalized, the scalar part is -1, and twice acos(-1) is 360 degrees. That is the same
    // orientation as no rotation, but the angle is not reduced to 0.
    AngleAxisG negative = QuaternionG(0.0f, 0.0f, 0.0f, -2.0f).angleAxis();
    EXPECT_FALSE(std::isnan(negative.angle));
    EXPECT_NEAR(negative.angle, 360.0f, 1e-3f);
    AngleAxisG scaled = (QuaternionG::AngleAxis(60.0f, Vector3G::up()) * 3.0f).angleAxis();
    EXPECT_NEAR(scaled.angle, 60.0f, 1e-3f);
    EXPECT_TRUE(Near(scaled.axis, Vector3G::up()));
    // -3q is the same rotation: 300 degrees about the opposite axis.
    AngleAxisG flipped = (QuaternionG::AngleAxis(60.0f, Vector3G::up()) * -3.0f).angleAxis();
    EXPECT_NEAR(flipped.angle, 300.0f, 1e-3f);
    EXPECT_TRUE(Near(flipped.axis, -Vector3G::up()));
}

TEST(QuaternionGTest, SlerpTakesTheShortWayAndDoesNotClampT) {
    QuaternionG from = QuaternionG::identity();
    QuaternionG to = QuaternionG::AngleAxis(90.0f, Vector3G::up());
    // The 90 degree target has a half-angle cosine of about 0.707, below the 0.95 limit, so these
    // checks run along the true arc. With -to the dot product is negative, and the result must
    // still take the 90 degree way, not the 270 degree one.
    EXPECT_TRUE(SameRotation(QuaternionG::Slerp(from, to, 0.0f), from));
    EXPECT_TRUE(SameRotation(QuaternionG::Slerp(from, to, 1.0f), to));
    EXPECT_TRUE(SameRotation(QuaternionG::Slerp(from, to, 0.5f), QuaternionG::AngleAxis(45.0f, Vector3G::up())));
    EXPECT_TRUE(SameRotation(QuaternionG::Slerp(from, -to, 0.25f), QuaternionG::AngleAxis(22.5f, Vector3G::up())));
    // 40 degrees has a half-angle cosine of about 0.940, which still selects the arc, and t = 2
    // continues past the target to 80 degrees.
    QuaternionG forty = QuaternionG::AngleAxis(40.0f, Vector3G::right());
    EXPECT_TRUE(
        SameRotation(QuaternionG::Slerp(from, forty, 2.0f), QuaternionG::AngleAxis(80.0f, Vector3G::right()), 1e-4f));
    // Close rotations (cosine of the half angle at least 0.95) take the normalized linear path, which runs
    // measurably behind the arc away from its ends.
    QuaternionG twenty = QuaternionG::AngleAxis(20.0f, Vector3G::forward());
    QuaternionG close = QuaternionG::Slerp(from, twenty, 0.25f);
    // Rebuilds the linear path by hand. The two checks against the exact 5 degree rotation bracket
    // the difference: it must be visible at 1e-5 but stay within 2e-4, so replacing the shortcut
    // by the arc would also fail here.
    QuaternionG linear = (from + (twenty - from) * 0.25f).normalized();
    EXPECT_TRUE(SameRotation(close, linear, 1e-6f));
    EXPECT_FALSE(SameRotation(close, QuaternionG::AngleAxis(5.0f, Vector3G::forward()), 1e-5f));
    EXPECT_TRUE(SameRotation(close, QuaternionG::AngleAxis(5.0f, Vector3G::forward()), 2e-4f));
    EXPECT_NEAR(QuaternionG::Dot(close, close), 1.0f, 1e-5f);
    QuaternionG out;
    QuaternionG::Slerp(from, to, 0.3f, out);
    EXPECT_EQ(out, QuaternionG::Slerp(from, to, 0.3f));
}

TEST(QuaternionGTest, IntegrateTurnsByAngularVelocityTimesTime) {
    const Vector3G omega(0.0f, 2.0f, 0.0f);  // radians per second about y
    QuaternionG q = QuaternionG::AngleAxis(30.0f, Vector3G::right());
    QuaternionG stepped = QuaternionG::Integrate(q, omega, 0.005f);
    EXPECT_NEAR(QuaternionG::Dot(stepped, stepped), 1.0f, 1e-6f);
    // 2 radians per second for 0.005 seconds is a turn of 0.01 radians. It stands on the left of
    // q, so the angular velocity is taken about the fixed axes and not about the axes already
    // turned by q.
    QuaternionG expected = QuaternionG::AngleAxis(0.01f * MathC::ToDegrees, Vector3G::up()) * q;
    EXPECT_TRUE(SameRotation(stepped, expected, 1e-5f));

    QuaternionG r = QuaternionG::identity();
    // A thousand steps of 0.001 seconds add up to one second and 2 radians, about 114.6 degrees.
    // The wider tolerance leaves room for the error that adds up over the steps.
    for (int i = 0; i < 1000; ++i) r = QuaternionG::Integrate(r, omega, 0.001f);
    EXPECT_TRUE(SameRotation(r, QuaternionG::AngleAxis(2.0f * MathC::ToDegrees, Vector3G::up()), 1e-3f));
}

TEST(QuaternionGTest, LookRotationTurnsForwardOntoTheDirection) {
    EXPECT_TRUE(SameRotation(QuaternionG::LookRotation(Vector3G::forward()), QuaternionG::identity()));
    EXPECT_TRUE(
        SameRotation(QuaternionG::LookRotation(Vector3G::right()), QuaternionG::AngleAxis(90.0f, Vector3G::up())));
    // Straight back: the trace is not positive.
    EXPECT_TRUE(
        SameRotation(QuaternionG::LookRotation(-Vector3G::forward()), QuaternionG::AngleAxis(180.0f, Vector3G::up())));
    struct Case {
        Vector3G forward, up;
    };
    // The directions need not have length 1, and up need not be perpendicular to forward. In none
    // of these cases is up parallel to forward, which would leave the roll undefined.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, -1.0f}, Vector3G::up()},     {{-1.0f, 0.2f, -0.1f}, Vector3G::up()},
        {{0.3f, -0.9f, -0.2f}, Vector3G::up()},    {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, -2.0f}, {1.0f, 1.0f, 0.0f}}, {{-0.5f, 0.5f, -0.7f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward.ToString() + " up " + c.up.ToString());
        QuaternionG q = QuaternionG::LookRotation(c.forward, c.up);
        EXPECT_NEAR(QuaternionG::Dot(q, q), 1.0f, 1e-5f);
        Vector3G f = c.forward.normalized();
        EXPECT_TRUE(Near(q * Vector3G::forward(), f, 1e-5f));
        // The turned up vector must be perpendicular to the direction and lean to the same side as
        // the requested up. Together with right = up cross forward this fixes the whole
        // orientation and rules out a mirrored one.
        Vector3G u = q * Vector3G::up();
        EXPECT_NEAR(Vector3G::Dot(u, f), 0.0f, 1e-5f);
        EXPECT_GT(Vector3G::Dot(u, c.up), 0.0f);
        EXPECT_TRUE(Near(q * Vector3G::right(), Vector3G::Cross(u, f), 1e-5f));
    }
}

// ---- Matrix4x4G -----------------------------------------------------------------------------------------------

TEST(Matrix4x4GTest, TrsTransformsScaleThenRotationThenTranslation) {
    Uniform random(3);
    for (int i = 0; i < 50; ++i) {
        Vector3G t = random.Vector(-100.0f, 100.0f);
        QuaternionG q = random.Rotation();
        Vector3G s = random.Vector(0.1f, 4.0f);
        Vector3G p = random.Vector(-10.0f, 10.0f);
        Matrix4x4G m = Matrix4x4G::TRS(t, q, s);
        // The same transform done by hand: scale per component, rotate, then add the translation.
        // The matrix must agree with this order.
        Vector3G expected = t + q * Vector3G(s.x * p.x, s.y * p.y, s.z * p.z);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-3f));
        EXPECT_TRUE(Near(m * p, expected, 1e-3f));
        // A direction is not moved by the translation, so the expected result is the point's
        // result minus t.
        EXPECT_TRUE(Near(m.MultiplyVector(p), expected - t, 1e-3f));
        EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-3f));
        // The axis getters return rotated and scaled axes, not unit vectors: xAxis() has the
        // length s.x.
        EXPECT_TRUE(Near(m.xAxis(), q * Vector3G(s.x, 0.0f, 0.0f), 1e-5f));
        EXPECT_EQ(m.position(), t);
        // The translation is in the fourth row, m30 to m32, and the fourth column stays (0, 0, 0,
        // 1). MultiplyPoint() then divides by 1, which is why it agreed with MultiplyPoint3x4()
        // above.
        EXPECT_EQ(m.m03, 0.0f);
        EXPECT_EQ(m.m13, 0.0f);
        EXPECT_EQ(m.m23, 0.0f);
        EXPECT_EQ(m.m33, 1.0f);
    }
    // The AngleAxisG overload and SetTRS() have to give exactly the same elements as the
    // quaternion version, not merely close ones.
    Matrix4x4G viaAngleAxis =
        Matrix4x4G::TRS(Vector3G(1.0f, 2.0f, 3.0f), AngleAxisG(90.0f, 0.0f, 1.0f, 0.0f), Vector3G(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(viaAngleAxis, Matrix4x4G::TRS(Vector3G(1.0f, 2.0f, 3.0f), QuaternionG::AngleAxis(90.0f, Vector3G::up()),
                                            Vector3G(2.0f, 2.0f, 2.0f)));
    Matrix4x4G set;
    set.SetTRS(Vector3G(1.0f, 2.0f, 3.0f), AngleAxisG(90.0f, 0.0f, 1.0f, 0.0f), Vector3G(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(set, viaAngleAxis);
}

TEST(Matrix4x4GTest, TransformOverloadsAgree) {
    // The fourth column is deliberately not (0, 0, 0, 1), so the three kinds of product give
    // different results here.
    Matrix4x4G m(0.5f, 1.0f, -2.0f, 0.1f, 3.0f, 0.0f, 1.0f, 0.2f, -1.0f, 2.0f, 0.5f, 0.3f, 4.0f, 5.0f, 6.0f, 2.0f);
    const Vector3G p(1.0f, -2.0f, 3.0f);
    // Each result component is the point times one column plus the fourth-row element: x is 0.5 -
    // 6 - 3 + 4 = -4.5, and the whole point is (-4.5, 12, 3.5). The fourth column gives w = 0.1 -
    // 0.4 + 0.9 + 2 = 2.6, which only MultiplyPoint() divides by.
    Vector3G p3x4(1.0f * 0.5f - 2.0f * 3.0f + 3.0f * -1.0f + 4.0f, 1.0f * 1.0f - 2.0f * 0.0f + 3.0f * 2.0f + 5.0f,
                  1.0f * -2.0f - 2.0f * 1.0f + 3.0f * 0.5f + 6.0f);
    float w = 1.0f * 0.1f - 2.0f * 0.2f + 3.0f * 0.3f + 2.0f;
    Vector3G out;
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), p3x4));
    EXPECT_EQ(m.MultiplyPoint3x4(p.x, p.y, p.z), m.MultiplyPoint3x4(p));
    m.MultiplyPoint3x4(p, out);
    EXPECT_EQ(out, m.MultiplyPoint3x4(p));
    EXPECT_TRUE(Near(m.MultiplyVector(p), p3x4 - m.position()));
    EXPECT_EQ(m.MultiplyVector(p.x, p.y, p.z), m.MultiplyVector(p));
    m.MultiplyVector(p, out);
    EXPECT_EQ(out, m.MultiplyVector(p));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), p3x4 / w, 1e-5f));
    EXPECT_EQ(m.MultiplyPoint(p.x, p.y, p.z), m.MultiplyPoint(p));
    m.MultiplyPoint(p, out);
    EXPECT_EQ(out, m.MultiplyPoint(p));
}

TEST(Matrix4x4GTest, ProductAppliesTheRightOperandFirst) {
    Uniform random(5);
    for (int i = 0; i < 30; ++i) {
        Matrix4x4G a = Matrix4x4G::TRS(random.Vector(-10.0f, 10.0f), random.Rotation(), random.Vector(0.5f, 2.0f));
        Matrix4x4G b = Matrix4x4G::TRS(random.Vector(-10.0f, 10.0f), random.Rotation(), random.Vector(0.5f, 2.0f));
        Vector3G p = random.Vector(-10.0f, 10.0f);
        EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), 1e-3f));

        // Append(b) turns a into a * b, and Prepend(a) turns b into a * b. As the right operand
        // acts first, an appended matrix is applied before the one it is appended to.
        Matrix4x4G appended = a;
        appended.Append(b);
        EXPECT_EQ(appended, a * b);
        Matrix4x4G prepended = b;
        prepended.Prepend(a);
        EXPECT_EQ(prepended, a * b);
    }
    // Translation then a quarter turn: the turn moves the translated point.
    Matrix4x4G move = Matrix4x4G::TRS(Vector3G(1.0f, 0.0f, 0.0f), QuaternionG::identity(), Vector3G::one());
    // The origin shows the difference: turn * move first moves it to (1, 0, 0) and then turns it
    // to up, while move * turn leaves it in place during the turn and then moves it to right.
    Matrix4x4G turn =
        Matrix4x4G::TRS(Vector3G::zero(), QuaternionG::AngleAxis(90.0f, Vector3G::forward()), Vector3G::one());
    EXPECT_TRUE(Near((turn * move).MultiplyPoint3x4(Vector3G::zero()), Vector3G::up()));
    EXPECT_TRUE(Near((move * turn).MultiplyPoint3x4(Vector3G::zero()), Vector3G::right()));
}

TEST(Matrix4x4GTest, DeterminantAndTranspose) {
    // Zeros below the diagonal make the determinant the product of the diagonal: 2 * 3 * 4 * 5 =
    // 120.
    Matrix4x4G triangular(2.0f, 1.0f, 3.0f, 4.0f, 0.0f, 3.0f, 5.0f, 6.0f, 0.0f, 0.0f, 4.0f, 7.0f, 0.0f, 0.0f, 0.0f,
                          5.0f);
    EXPECT_FLOAT_EQ(triangular.determinant(), 120.0f);
    EXPECT_FLOAT_EQ(triangular.transposed().determinant(), 120.0f);
    Matrix4x4G swapped = triangular;
    // Exchanging two whole rows must flip the sign of the determinant. All four columns are
    // swapped, or it would not be a row exchange.
    std::swap(swapped.m00, swapped.m10);
    std::swap(swapped.m01, swapped.m11);
    std::swap(swapped.m02, swapped.m12);
    std::swap(swapped.m03, swapped.m13);
    EXPECT_FLOAT_EQ(swapped.determinant(), -triangular.determinant());
    // A rotation has determinant 1 and the translation does not count, so what remains is the
    // product of the scales, 2 * 3 * 4 = 24.
    EXPECT_NEAR(Matrix4x4G::TRS(Vector3G(5.0f, 6.0f, 7.0f), QuaternionG::AngleAxis(33.0f, Vector3G(1, 1, 0)),
                                Vector3G(2.0f, 3.0f, 4.0f))
                    .determinant(),
                24.0f, 1e-4f);

    Matrix4x4G t = triangular.transposed();
    // One sample pair next to the diagonal in the upper part, one in the lower, and the far
    // corner. Transposing twice below must restore the start exactly.
    EXPECT_EQ(t.m10, triangular.m01);
    EXPECT_EQ(t.m32, triangular.m23);
    EXPECT_EQ(t.m03, triangular.m30);
    Matrix4x4G inPlace = triangular;
    inPlace.Transpose();
    EXPECT_EQ(inPlace, t);
    inPlace.Transpose();
    EXPECT_EQ(inPlace, triangular);
}

TEST(Matrix4x4GTest, FastInverseMatchesFullInverseOnAffineMatrices) {
    Uniform random(2024);
    for (int i = 0; i < 100; ++i) {
        Matrix4x4G m = Matrix4x4G::TRS(random.Vector(-50.0f, 50.0f), random.Rotation(), random.Vector(0.2f, 5.0f));
        // The shear makes the axes no longer perpendicular while the fourth column stays (0, 0, 0,
        // 1). inverseFast() must therefore invert the upper 3x3 part properly; transposing the
        // rotation and dividing out the scale would fail here.
        if (i % 3 == 0) {  // shear as well
            m.m10 += random(-1.0f, 1.0f);
            m.m21 += random(-1.0f, 1.0f);
        }
        SCOPED_TRACE(i);
        Matrix4x4G full = m.inverse();
        Matrix4x4G fast = m.inverseFast();
        // The tolerance is looser than for the identity checks because the inverse contains the
        // translation divided by scales as small as 0.2, so its elements can reach into the
        // hundreds.
        EXPECT_TRUE(Near(fast, full, 1e-3f));
        EXPECT_TRUE(Near(m * full, Matrix4x4G::identity(), 1e-4f));
        EXPECT_TRUE(Near(full * m, Matrix4x4G::identity(), 1e-4f));
        Vector3G p = random.Vector(-10.0f, 10.0f);
        EXPECT_TRUE(Near(fast.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f));

        // The in-place versions report success and must produce exactly the getter's result.
        Matrix4x4G a = m;
        EXPECT_TRUE(a.Invert());
        EXPECT_EQ(a, full);
        Matrix4x4G b = m;
        EXPECT_TRUE(b.InvertFast());
        EXPECT_EQ(b, fast);
    }
}

TEST(Matrix4x4GTest, FullInverseOfAProjectiveMatrix) {
    // The fourth column is (0.5, 1, 2, 1), so the matrix is not affine and only the full inverse
    // is tried on it. The last check goes through the division by w in both directions.
    Matrix4x4G m(2.0f, 0.0f, 1.0f, 0.5f, 0.0f, 3.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 2.0f, 4.0f, -1.0f, 2.0f, 1.0f);
    ASSERT_GT(std::fabs(m.determinant()), 1e-3f);
    EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4G::identity(), 1e-5f));
    EXPECT_TRUE(Near(m.inverse() * m, Matrix4x4G::identity(), 1e-5f));
    Vector3G p(0.5f, -1.0f, 2.0f);
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));
}

TEST(Matrix4x4GTest, SingularMatricesAreNotInverted) {
    // The limit is on the size of the determinant, not on zero. The second matrix could be
    // inverted in theory, but scales of 0.001, 0.001 and 1 give 1e-6, which is below Epsilon. In
    // the last one the second row is twice the first, so the determinant is 0.
    const std::vector<Matrix4x4G> singular = {
        Matrix4x4G::TRS(Vector3G(1.0f, 2.0f, 3.0f), QuaternionG::AngleAxis(20.0f, Vector3G::up()),
                        Vector3G(1.0f, 0.0f, 1.0f)),
        Matrix4x4G::TRS(Vector3G(1.0f, 2.0f, 3.0f), QuaternionG::identity(), Vector3G(0.001f, 0.001f, 1.0f)),
        Matrix4x4G::zero(),
        Matrix4x4G(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1),
    };
    for (size_t i = 0; i < singular.size(); ++i) {
        SCOPED_TRACE(i);
        const Matrix4x4G& m = singular[i];
        ASSERT_LT(std::fabs(m.determinant()), MathC::Epsilon);
        // The two forms fail differently: the getters return the zero matrix, while the in-place
        // versions return false and leave the matrix unchanged. A caller of the getter has to test
        // for zero.
        EXPECT_EQ(m.inverse(), Matrix4x4G::zero());
        EXPECT_EQ(m.inverseFast(), Matrix4x4G::zero());
        Matrix4x4G a = m;
        EXPECT_FALSE(a.Invert());
        EXPECT_EQ(a, m);
        Matrix4x4G b = m;
        EXPECT_FALSE(b.InvertFast());
        EXPECT_EQ(b, m);
    }
}

TEST(Matrix4x4GTest, RotationGetterRoundTripsThroughTrs) {
    // Half turns have a scalar part of 0, so the rotation cannot be recovered by dividing by it.
    // The axes x, y, z and mixed ones make a different component the largest, so each way of
    // extracting the quaternion is used.
    const std::vector<QuaternionG> rotations = {
        QuaternionG::identity(),
        QuaternionG::AngleAxis(45.0f, Vector3G::up()),
        QuaternionG::AngleAxis(-120.0f, Vector3G(1.0f, 2.0f, 3.0f)),
        QuaternionG::AngleAxis(180.0f, Vector3G::right()),  // the trace is 0 from here on
        QuaternionG::AngleAxis(180.0f, Vector3G::up()),
        QuaternionG::AngleAxis(180.0f, Vector3G::forward()),
        QuaternionG::AngleAxis(179.9f, Vector3G(1.0f, -1.0f, 0.5f)),
        QuaternionG::AngleAxis(180.0f, Vector3G(0.0f, 1.0f, 1.0f)),
    };
    // The last scale gives a determinant of 1e-6, below the limit at which inversion gives up.
    // rotation() and scale() must still work for such small objects.
    const std::vector<Vector3G> scales = {Vector3G::one(), Vector3G(2.0f, 0.5f, 3.0f), Vector3G(0.01f, 0.01f, 0.01f)};
    for (const QuaternionG& q : rotations)
        for (const Vector3G& s : scales) {
            SCOPED_TRACE(q.ToString() + " scale " + s.ToString());
            Matrix4x4G m = Matrix4x4G::TRS(Vector3G(3.0f, -4.0f, 5.0f), q, s);
            // rotation() has to remove the row lengths first; with the uneven scale the raw rows
            // would not give a unit rotation.
            EXPECT_TRUE(SameRotation(m.rotation(), q, 1e-4f));
            EXPECT_TRUE(Near(m.scale(), s, 1e-5f));
        }
    Uniform random(99);
    for (int i = 0; i < 100; ++i) {
        QuaternionG q = random.Rotation();
        EXPECT_TRUE(SameRotation(Matrix4x4G::TRS(Vector3G::zero(), q, Vector3G::one()).rotation(), q, 1e-4f));
    }
    AngleAxisG a =
        Matrix4x4G::TRS(Vector3G::zero(), QuaternionG::AngleAxis(50.0f, Vector3G::forward()), Vector3G::one())
            .angleAxis();
    EXPECT_NEAR(a.angle, 50.0f, 1e-3f);
    EXPECT_TRUE(Near(a.axis, Vector3G::forward(), 1e-5f));
}

TEST(Matrix4x4GTest, SettersKeepTheOtherParts) {
    const Vector3G t(1.0f, 2.0f, 3.0f);
    const Vector3G s(2.0f, 3.0f, 4.0f);
    Matrix4x4G m = Matrix4x4G::TRS(t, QuaternionG::AngleAxis(30.0f, Vector3G::up()), s);
    QuaternionG q = QuaternionG::AngleAxis(-75.0f, Vector3G(1.0f, 0.0f, 1.0f));
    // Replacing the rotation must keep the translation and also the lengths of the three rows,
    // which hold the scale.
    m.SetRotation(q);
    EXPECT_TRUE(Near(m, Matrix4x4G::TRS(t, q, s), 1e-5f));
    m.SetAngleAxis(AngleAxisG(10.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Near(m, Matrix4x4G::TRS(t, QuaternionG::AngleAxis(10.0f, Vector3G::forward()), s), 1e-5f));

    Matrix4x4G scaled = Matrix4x4G::TRS(t, q, s);
    // The fourth column is disturbed on purpose. The comparison with a fresh TRS matrix shows that
    // SetScale() puts zeros back there.
    scaled.m03 = 0.5f;
    scaled.m13 = 0.5f;
    scaled.m23 = 0.5f;
    scaled.SetScale(Vector3G(1.0f, 0.5f, 6.0f));
    EXPECT_TRUE(Near(scaled, Matrix4x4G::TRS(t, q, Vector3G(1.0f, 0.5f, 6.0f)), 1e-5f));
    // With a y scale of 0 the second row is (0, 0, 0), so its direction is lost. SetScale() must
    // leave it at zero without dividing by its length, and still bring the other rows to length 2.
    Matrix4x4G flat = Matrix4x4G::TRS(t, q, Vector3G(1.0f, 0.0f, 1.0f));
    flat.SetScale(Vector3G(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(flat.yAxis(), Vector3G::zero()) << "a row without length has no direction to rescale";
    EXPECT_NEAR(flat.xAxis().magnitude(), 2.0f, 1e-5f);

    // Sixteen different numbers show exactly which elements a setter touches. The axis and
    // position setters replace three floats of their row, and the fourth column keeps 4, 8, 12 and
    // 16.
    Matrix4x4G axes(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    axes.SetXAxis(Vector3G(-1.0f, -2.0f, -3.0f));
    axes.SetYAxis(Vector3G(-5.0f, -6.0f, -7.0f));
    axes.SetZAxis(Vector3G(-9.0f, -10.0f, -11.0f));
    axes.SetPosition(Vector3G(-13.0f, -14.0f, -15.0f));
    EXPECT_EQ(axes, Matrix4x4G(-1, -2, -3, 4, -5, -6, -7, 8, -9, -10, -11, 12, -13, -14, -15, 16));
    EXPECT_EQ(axes.xAxis(), Vector3G(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(axes.yAxis(), Vector3G(-5.0f, -6.0f, -7.0f));
    EXPECT_EQ(axes.zAxis(), Vector3G(-9.0f, -10.0f, -11.0f));
    EXPECT_EQ(axes.position(), Vector3G(-13.0f, -14.0f, -15.0f));
}

TEST(Matrix4x4GTest, LookAtPlacesTheZAxisTowardsTheTarget) {
    const Vector3G eye(1.0f, 2.0f, 3.0f);
    const Vector3G target(4.0f, 2.0f, 7.0f);  // 5 away
    Matrix4x4G m = Matrix4x4G::LookAt(eye, target, Vector3G::up());
    EXPECT_EQ(m.position(), eye);
    // The target is (3, 0, 4) away, and divided by 5 that is the z axis. The x axis is up cross z,
    // which gives (0.8, 0, -0.6).
    EXPECT_TRUE(Near(m.zAxis(), {0.6f, 0.0f, 0.8f}));
    EXPECT_TRUE(Near(m.xAxis(), {0.8f, 0.0f, -0.6f}));
    EXPECT_TRUE(Near(m.yAxis(), Vector3G::up()));
    // Five units along the local z axis must reach the target, as that is its distance. This also
    // shows that the rows are not scaled by the distance.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3G(0.0f, 0.0f, 5.0f)), target));
    EXPECT_EQ(m.m03, 0.0f);
    EXPECT_EQ(m.m33, 1.0f);
}

// ---- conversions to the engine's types ------------------------------------------------------------------------

TEST(EngineConversionTest, MatrixCopiesTheSixteenFloatsInMemoryOrder) {
    Matrix4x4G g(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    engine::Matrix4x4 e = g;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.m[i], static_cast<float>(i));
    // The engine's matrix stores columns one after another, so its row 1, column 2 is float 2 * 4
    // + 1 = 9, which is m21 here. A row of Matrix4x4G is a column there, and so the plain copy
    // needs no transposition.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(e(r, c), (&g.m00)[c * 4 + r]) << "engine row " << r << " column " << c;
    Matrix4x4G back = e;
    EXPECT_EQ(back, g);
}

TEST(EngineConversionTest, BothMatrixTypesDescribeTheSameTransform) {
    Uniform random(17);
    for (int i = 0; i < 20; ++i) {
        Vector3G t = random.Vector(-20.0f, 20.0f);
        QuaternionG q = random.Rotation();
        Vector3G s = random.Vector(0.5f, 3.0f);
        Vector3G p = random.Vector(-5.0f, 5.0f);
        Matrix4x4G g = Matrix4x4G::TRS(t, q, s);
        // The game types convert implicitly into the arguments of the engine's TRS(), so both
        // matrices are built from the same three values.
        engine::Matrix4x4 e = engine::Matrix4x4::TRS(t, q, s);
        EXPECT_TRUE(Near(Matrix4x4G(e), g, 1e-5f));
        EXPECT_TRUE(Near(engine::Matrix4x4(g).MultiplyPoint3x4(p), g.MultiplyPoint3x4(p), 1e-4f));
        Matrix4x4G h = Matrix4x4G::TRS(random.Vector(-20.0f, 20.0f), random.Rotation(), s);
        // The product keeps its operand order across the conversion: in both types the right
        // operand acts first. Code can move between them without swapping factors.
        EXPECT_TRUE(Near(Matrix4x4G(engine::Matrix4x4(g) * engine::Matrix4x4(h)), g * h, 1e-3f));
        EXPECT_TRUE(Near(engine::Quaternion(q) * engine::Vector3(p), q * p, 1e-5f));
    }
}

TEST(EngineConversionTest, VectorQuaternionAndBounds) {
    engine::Vector3 ev = Vector3G(1.5f, -2.0f, 3.25f);
    EXPECT_EQ(ev, engine::Vector3(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(Vector3G(engine::Vector3(4.0f, 5.0f, 6.0f)), Vector3G(4.0f, 5.0f, 6.0f));

    engine::Quaternion eq = QuaternionG(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(eq, engine::Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(QuaternionG(engine::Quaternion(0.5f, -0.5f, 0.5f, -0.5f)), QuaternionG(0.5f, -0.5f, 0.5f, -0.5f));

    // The engine's bounds are built from a centre and a size, while BoundsG stores corners: (1, 2,
    // 3) minus half of (2, 4, 6) is the origin, and plus half of it is (2, 4, 6).
    BoundsG g(engine::Bounds(engine::Vector3(1.0f, 2.0f, 3.0f), engine::Vector3(2.0f, 4.0f, 6.0f)));
    EXPECT_EQ(g.min, Vector3G(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(g.max, Vector3G(2.0f, 4.0f, 6.0f));
    BoundsG box;
    box.min = Vector3G(-1.0f, 0.0f, 2.0f);
    box.max = Vector3G(3.0f, 1.0f, 6.0f);
    engine::Bounds e = box;
    // Back the other way, the centre is the mean of the corners, for x (-1 + 3) / 2 = 1, and the
    // size is their difference.
    EXPECT_EQ(e.center, engine::Vector3(1.0f, 0.5f, 4.0f));
    EXPECT_EQ(e.size(), engine::Vector3(4.0f, 1.0f, 4.0f));
    EXPECT_EQ(BoundsG(e), box);
}

// ---- PlaneG ---------------------------------------------------------------------------------------------------

TEST(PlaneGTest, ConstructionAndDistances) {
    // The distance is minus the dot product of normal and point, -(2 * 3) = -6. As the normal has
    // length 2, GetDistanceToPoint() is doubled too: y = 4 is 1 above the plane y = 3 but returns
    // 4 * 2 - 6 = 2. Call Normalize() first when real distances are needed.
    PlaneG byPoint(Vector3G(0.0f, 2.0f, 0.0f), Vector3G(5.0f, 3.0f, -1.0f));
    EXPECT_EQ(byPoint.normal, Vector3G(0.0f, 2.0f, 0.0f));  // kept as given
    EXPECT_FLOAT_EQ(byPoint.distance, -6.0f);
    EXPECT_FLOAT_EQ(byPoint.GetDistanceToPoint(Vector3G(0.0f, 4.0f, 0.0f)), 2.0f);

    // The normal is the cross product of the edges from the first point to the second and third,
    // so the order of the points decides which side is positive. Its length depends on the edges,
    // here 2.
    PlaneG byPoints(Vector3G(0.0f, 1.0f, 0.0f), Vector3G(1.0f, 1.0f, 0.0f), Vector3G(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(byPoints.normal, Vector3G(0.0f, -2.0f, 0.0f));  // Cross((1,0,0), (0,0,2))
    EXPECT_FLOAT_EQ(byPoints.distance, 2.0f);
    for (const Vector3G& p : {Vector3G(0.0f, 1.0f, 0.0f), Vector3G(1.0f, 1.0f, 0.0f), Vector3G(0.0f, 1.0f, 2.0f)})
        EXPECT_FLOAT_EQ(byPoints.GetDistanceToPoint(p), 0.0f);

    // The setters must give the same plane as the constructors, including the normal that is not
    // scaled to length 1.
    PlaneG set;
    set.SetNormalAndPoint(Vector3G(1.0f, 0.0f, 0.0f), Vector3G(3.0f, 9.0f, 9.0f));
    EXPECT_EQ(set, PlaneG(Vector3G::right(), -3.0f));
    set.Set3Points(Vector3G(0.0f, 1.0f, 0.0f), Vector3G(1.0f, 1.0f, 0.0f), Vector3G(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(set, byPoints);
}

TEST(PlaneGTest, ReflectAndProject) {
    const PlaneG plane(Vector3G::up(), -1.0f);  // y = 1
    const Vector3G p(2.0f, 4.0f, -1.0f);
    const Vector3G v(1.0f, -2.0f, 3.0f);
    Vector3G out;
    // The point is 4 - 1 = 3 above the plane, so its mirror image is 3 below at y = -2, and its
    // projection is at y = 1.
    EXPECT_EQ(plane.ReflectPoint(p), Vector3G(2.0f, -2.0f, -1.0f));
    plane.ReflectPoint(p, out);
    EXPECT_EQ(out, plane.ReflectPoint(p));
    // Vectors ignore where the plane lies and use the normal alone: y changes from -2 to 2 when
    // reflected and to 0 when projected.
    EXPECT_EQ(plane.ReflectVector(v), Vector3G(1.0f, 2.0f, 3.0f));
    plane.ReflectVector(v, out);
    EXPECT_EQ(out, plane.ReflectVector(v));
    EXPECT_EQ(plane.ProjectPoint(p), Vector3G(2.0f, 1.0f, -1.0f));
    plane.ProjectPoint(p, out);
    EXPECT_EQ(out, plane.ProjectPoint(p));
    EXPECT_EQ(plane.ProjectVector(v), Vector3G(1.0f, 0.0f, 3.0f));
    plane.ProjectVector(v, out);
    EXPECT_EQ(out, plane.ProjectVector(v));
}

TEST(PlaneGTest, NormalizeScalesTheDistanceWithTheNormal) {
    // Normal and distance are both divided by the length 4, so the plane stays where it was.
    PlaneG plane(Vector3G(0.0f, 0.0f, 4.0f), 8.0f);
    plane.Normalize();
    EXPECT_EQ(plane, PlaneG(Vector3G::forward(), 2.0f));
    // The normal is too short to normalize, so the distance must stay untouched as well. Dividing
    // just one of the two would move the plane.
    PlaneG degenerate(Vector3G(1e-6f, 0.0f, 0.0f), 8.0f);
    degenerate.Normalize();
    EXPECT_EQ(degenerate, PlaneG(Vector3G(1e-6f, 0.0f, 0.0f), 8.0f));
}

// ---- BoundsG and clip tests -----------------------------------------------------------------------------------

BoundsG Box(Vector3G min, Vector3G max) {
    // The corners are assigned directly because the two-vector constructor takes a centre and a
    // size.
    BoundsG b;
    b.min = min;
    b.max = max;
    return b;
}

TEST(BoundsGTest, CenterSizeAndExtents) {
    BoundsG b(Vector3G(1.0f, 2.0f, 3.0f), Vector3G(4.0f, 2.0f, 1.0f));
    // Half the size on either side of the centre: 1 - 2, 2 - 1 and 3 - 0.5. Extents are half the
    // size, not the full one.
    EXPECT_EQ(b.min, Vector3G(-1.0f, 1.0f, 2.5f));
    EXPECT_EQ(b.max, Vector3G(3.0f, 3.0f, 3.5f));
    EXPECT_EQ(b.center(), Vector3G(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(b.size(), Vector3G(4.0f, 2.0f, 1.0f));
    EXPECT_EQ(b.extents(), Vector3G(2.0f, 1.0f, 0.5f));
}

TEST(BoundsGTest, ContainsIsStrictOnTheMinSideAndIntersectCountsTouching) {
    // Contains() requires the inner minimum to be greater than the outer one, but lets the maxima
    // be equal. A box therefore does not contain itself, while one that shares just the max faces
    // is inside. Intersect() includes the boundary, so a shared corner is enough.
    const BoundsG outer = Box({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    struct Case {
        const char* name;
        BoundsG inner;
        bool contains, intersects;
        MathC::ClipStatus status;
    };
    using S = MathC::ClipStatus;
    // The status follows from the two tests: Inside when the outer box contains the inner one,
    // Outside when they do not intersect, Overlapping otherwise. The box around the outer one
    // counts as Overlapping, because containment is asked in one direction only.
    const std::vector<Case> cases = {
        {"strictly inside", Box({1, 1, 1}, {9, 9, 9}), true, true, S::Inside},
        {"equal", outer, false, true, S::Overlapping},
        {"sharing the max faces", Box({5, 5, 5}, {10, 10, 10}), true, true, S::Inside},
        {"sharing one min face", Box({0, 1, 1}, {9, 9, 9}), false, true, S::Overlapping},
        {"poking out", Box({5, 5, 5}, {11, 9, 9}), false, true, S::Overlapping},
        {"touching at a face", Box({10, 2, 2}, {12, 8, 8}), false, true, S::Overlapping},
        {"touching at a corner", Box({-2, -2, -2}, {0, 0, 0}), false, true, S::Overlapping},
        {"apart on one axis", Box({2, 2, 10.5f}, {8, 8, 12}), false, false, S::Outside},
        {"apart below", Box({-5, -5, -5}, {-1, 5, 5}), false, false, S::Outside},
        {"around", Box({-1, -1, -1}, {11, 11, 11}), false, true, S::Overlapping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outer.Contains(c.inner), c.contains);
        EXPECT_EQ(outer.Intersect(c.inner), c.intersects);
        // Intersecting must not depend on which box asks, unlike containing.
        EXPECT_EQ(c.inner.Intersect(outer), c.intersects);
        EXPECT_EQ(MathC::GetClipStatus(outer, c.inner), c.status);
    }
}

TEST(BoundsGTest, ResetMakesAnEmptyBox) {
    BoundsG b(Vector3G::zero(), Vector3G::one());
    b.Reset();
    // The empty box is turned inside out: its minimum is the largest float and its maximum the
    // most negative one. It then fails the overlap test on every axis, even against a large box
    // and from either side.
    EXPECT_EQ(b.min.x, std::numeric_limits<float>::max());
    EXPECT_EQ(b.max.z, -std::numeric_limits<float>::max());
    const BoundsG anything = Box({-100.0f, -100.0f, -100.0f}, {100.0f, 100.0f, 100.0f});
    EXPECT_FALSE(b.Intersect(anything));
    EXPECT_FALSE(anything.Intersect(b));
    EXPECT_EQ(MathC::GetClipStatus(b, anything), MathC::ClipStatus::Outside);
}

TEST(MathCTest, RectClipStatusIsInclusiveOnEveryEdge) {
    // Rectangles are given as x, y, width and height, and here the minimum edges are inclusive
    // too. An equal rectangle is therefore Inside, where an equal BoundsG box is just Overlapping.
    // Do not assume one rule for both types.
    const engine::Rect outer(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case {
        const char* name;
        engine::Rect other;
        bool contains, intersects;
        MathC::ClipStatus status;
    };
    using S = MathC::ClipStatus;
    // "poking out" ends at x = 5 + 6 = 11, past 10. "touching an edge" starts exactly at x = 10
    // and still counts as overlapping. "apart" ends at -3 + 2 = -1.
    const std::vector<Case> cases = {
        {"equal", outer, true, true, S::Inside},
        {"inside on the min edges", engine::Rect(0.0f, 0.0f, 5.0f, 5.0f), true, true, S::Inside},
        {"poking out", engine::Rect(5.0f, 5.0f, 6.0f, 2.0f), false, true, S::Overlapping},
        {"touching an edge", engine::Rect(10.0f, 3.0f, 2.0f, 2.0f), false, true, S::Overlapping},
        {"apart", engine::Rect(-3.0f, 0.0f, 2.0f, 2.0f), false, false, S::Outside},
        {"apart above", engine::Rect(0.0f, 10.5f, 2.0f, 2.0f), false, false, S::Outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MathC::RectContains(outer, c.other), c.contains);
        EXPECT_EQ(MathC::RectIntersect(outer, c.other), c.intersects);
        EXPECT_EQ(MathC::GetClipStatus(outer, c.other), c.status);
    }
}

TEST(MathCTest, RateLimit) {
    struct Case {
        float prev, value, pos, neg, expected;
    };
    // Both limits are given as positive amounts: from 0 towards 10 the step is cut to +2, and
    // towards -10 to -3. A change within the limit, or equal to it like 5 to 7 and 5 to 2, arrives
    // exactly. A limit of 0 blocks that direction, so 4 stays 4.
    const std::vector<Case> cases = {
        {0.0f, 10.0f, 2.0f, 3.0f, 2.0f},   {0.0f, -10.0f, 2.0f, 3.0f, -3.0f}, {5.0f, 6.5f, 2.0f, 3.0f, 6.5f},
        {5.0f, 3.0f, 2.0f, 3.0f, 3.0f},    {5.0f, 7.0f, 2.0f, 3.0f, 7.0f},    {5.0f, 2.0f, 2.0f, 3.0f, 2.0f},
        {-1.0f, -1.0f, 0.0f, 0.0f, -1.0f}, {4.0f, 8.0f, 0.0f, 1.0f, 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathC::RateLimit(c.prev, c.value, c.pos, c.neg), c.expected)
            << c.prev << " -> " << c.value << " limits +" << c.pos << " -" << c.neg;
}

TEST(MathCTest, Constants) {
    EXPECT_FLOAT_EQ(MathC::ToDegrees, static_cast<float>(180.0 / 3.14159265358979323846));
    EXPECT_FLOAT_EQ(MathC::ToRadians, static_cast<float>(3.14159265358979323846 / 180.0));
    EXPECT_FLOAT_EQ(MathC::SqrEpsilon, 1e-10f);
    // The numeric values are pinned, so inserting or reordering enumerators fails here even if the
    // code still compiles.
    EXPECT_EQ(static_cast<int32_t>(MathC::ClipStatus::Inside), 0);
    EXPECT_EQ(static_cast<int32_t>(MathC::ClipStatus::Overlapping), 1);
    EXPECT_EQ(static_cast<int32_t>(MathC::ClipStatus::Outside), 2);
}

}  // namespace
