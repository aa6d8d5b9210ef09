/*
 * Checks the speed display in the cockpit in two layers. The first tests call its pure conversions
 * without any scene: speed to readout, digit to segment mask, readout to digit masks, readout to
 * needle angle. The fixture then builds a board with real renderers, and its tests read the lit
 * segments back into masks to compare them with those same conversions. The last tests cover
 * allocation and what a frame does to the display when no race exists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "game/race/CockpitDashboard.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using game::CockpitDashboard;

// Segments a..g as bits 0..6.
constexpr uint8_t A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64;

TEST(CockpitDashboardReadout, TheSpeedReadsAsTheInRaceDisplayRoundsIt) {
    struct Case {
        float speed;  // m/s
        int32_t readout;
    };
    // The readout is three times the speed, rounded up and held within 0 to 999: 41.2 gives 123.6
    // and shows 124, while 0.01 gives 0.03 and already shows 1.
    for (const Case& c : {Case{0.0f, 0}, Case{-4.0f, 0}, Case{0.01f, 1}, Case{10.0f, 30}, Case{41.2f, 124},
                          Case{60.0f, 180}, Case{333.0f, 999}, Case{1e6f, 999}})
        EXPECT_EQ(CockpitDashboard::Readout(c.speed), c.readout) << c.speed << " m/s";
}

TEST(CockpitDashboardReadout, EachDigitLightsItsSevenSegmentShape) {
    const uint8_t expected[10] = {
        A | B | C | D | E | F,      // 0
        B | C,                      // 1
        A | B | D | E | G,          // 2
        A | B | C | D | G,          // 3
        B | C | F | G,              // 4
        A | C | D | F | G,          // 5
        A | C | D | E | F | G,      // 6
        A | B | C,                  // 7
        A | B | C | D | E | F | G,  // 8
        A | B | C | D | F | G,      // 9
    };
    for (int32_t digit = 0; digit < 10; ++digit)
        EXPECT_EQ(CockpitDashboard::SegmentsOf(digit), expected[digit]) << digit;
    // Anything outside 0 to 9 lights no segment.
    EXPECT_EQ(CockpitDashboard::SegmentsOf(10), 0);
    EXPECT_EQ(CockpitDashboard::SegmentsOf(-1), 0);
}

TEST(CockpitDashboardReadout, LeadingZerosStayDarkButZeroShows) {
    const uint8_t zero = CockpitDashboard::SegmentsOf(0);
    struct Case {
        int32_t readout;
        CockpitDashboard::DigitMasks masks;
    };
    const auto S = [](int32_t d) { return CockpitDashboard::SegmentsOf(d); };
    // A zero is dark only while no higher digit is lit: 40 leaves the hundreds dark, but 105
    // lights its middle zero. The ones digit is lit even for 0, and readouts beyond the range show
    // as 999 or 0.
    for (const Case& c :
         {Case{0, {0, 0, zero}}, Case{7, {0, 0, S(7)}}, Case{40, {0, S(4), zero}}, Case{105, {S(1), zero, S(5)}},
          Case{999, {S(9), S(9), S(9)}}, Case{1500, {S(9), S(9), S(9)}}, Case{-3, {0, 0, zero}}})
        EXPECT_EQ(CockpitDashboard::MasksOf(c.readout), c.masks) << c.readout;
}

TEST(CockpitDashboardReadout, TheNeedleSweepsFromRestToFullScaleAndStopsThere) {
    CockpitDashboard dial;
    dial.fullScaleReadout = 400.0f;
    dial.zeroAngle = 135.0f;
    dial.fullAngle = -135.0f;
    struct Case {
        int32_t readout;
        float angle;
    };
    // The angle runs linearly between the two ends: 100 of 400 is a quarter of the 270 degree
    // sweep, so 135 - 67.5 = 67.5. Beyond full scale the needle stays at `fullAngle`.
    for (const Case& c : {Case{0, 135.0f}, Case{100, 67.5f}, Case{200, 0.0f}, Case{400, -135.0f}, Case{999, -135.0f}})
        EXPECT_FLOAT_EQ(dial.NeedleAngle(c.readout), c.angle) << c.readout;
    dial.fullScaleReadout = 0.0f;
    EXPECT_FLOAT_EQ(dial.NeedleAngle(300), 135.0f) << "a dial without a scale rests";
}

// A dashboard with its 21 segment renderers and a needle, as the cockpit's template has them.
class CockpitDashboardTest : public testsupport::HeadlessTest {
protected:
    CockpitDashboardTest() {
        GameObject* root = Make("Dashboard");
        board = root->AddComponent<CockpitDashboard>();
        // The order of the list matters: seven segments a to g for the hundreds, then the tens,
        // then the ones, so segment s of digit d is at d * SEGMENTS + s.
        for (int32_t i = 0; i < CockpitDashboard::DIGITS * CockpitDashboard::SEGMENTS; ++i) {
            GameObject* segment = Make("Segment" + std::to_string(i));
            segment->transform()->SetParent(root->transform(), false);
            board->segments.emplace_back(segment->AddComponent<engine::MeshRenderer>());
        }
        GameObject* pointer = Make("Needle");
        pointer->transform()->SetParent(root->transform(), false);
        board->needle = pointer->transform();
    }
    // The lit segments of digit `d` as a mask.
    uint8_t Lit(int32_t d) const {
        uint8_t mask = 0;
        for (int32_t s = 0; s < CockpitDashboard::SEGMENTS; ++s)
            if (board->segments[static_cast<size_t>(d * CockpitDashboard::SEGMENTS + s)]->enabled()) mask |= 1u << s;
        return mask;
    }
    CockpitDashboard* board = nullptr;
};

TEST_F(CockpitDashboardTest, ShowingASpeedLightsItsDigitsAndTurnsTheNeedle) {
    board->Show(41.2f);  // 124
    EXPECT_EQ(board->ShownReadout(), 124);
    EXPECT_EQ(Lit(0), CockpitDashboard::SegmentsOf(1));
    EXPECT_EQ(Lit(1), CockpitDashboard::SegmentsOf(2));
    EXPECT_EQ(Lit(2), CockpitDashboard::SegmentsOf(4));
    EXPECT_NEAR(board->needle->localEulerAngles().z, board->NeedleAngle(124), 0.01f);

    board->Show(2.0f);  // 6: the tens and hundreds go dark
    EXPECT_EQ(Lit(0), 0);
    EXPECT_EQ(Lit(1), 0);
    EXPECT_EQ(Lit(2), CockpitDashboard::SegmentsOf(6));
    EXPECT_NEAR(board->needle->localEulerAngles().z, board->NeedleAngle(6), 0.01f);
}

TEST_F(CockpitDashboardTest, AChangingSpeedAllocatesNothingOnceShown) {
    // The first call stays outside the counted scope, so only the 300 that follow must be free of
    // allocations. They run from 0 to 149.5 m/s, which changes the digits up to a readout of 449.
    board->Show(10.0f);
    testsupport::AllocationScope scope;
    for (int frame = 0; frame < 300; ++frame) board->Show(static_cast<float>(frame) * 0.5f);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(CockpitDashboardTest, WithoutARaceItReadsZero) {
    // Shows 150 first, so the zero read after one frame must come from the board's own update.
    board->Show(50.0f);
    Frames(1);
    EXPECT_EQ(board->ShownReadout(), 0);
    EXPECT_EQ(Lit(2), CockpitDashboard::SegmentsOf(0));
}

}  // namespace
