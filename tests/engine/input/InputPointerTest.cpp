/*
 * Checks the mouse and touch side of the input: movement axes, touch phases, and the two ways in
 * which one device stands in for the other. ExpectTouches compares the whole touch list of a
 * frame, in order, with what a test expects. Touches are fed under platform ids and read back
 * under small finger ids, and changes that would hide each other in one frame are spread over the
 * next. The last tests cover focus loss and the limits on touches and on the event queue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputFixture.h"

using namespace engine;

namespace {

class InputPointerTest : public inputtest::InputTest {};

TEST_F(InputPointerTest, MouseAxesAreThisFramesMovementScaled) {
    InputFeed::MouseMove({100, 200});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "the first position is no movement";
    EXPECT_TRUE(Input::mousePresent());

    // From (100, 200) the two moves end at (110, 195): 10 and -5 pixels in all, which at 0.1 per
    // pixel gives 1.0 and -0.5.
    InputFeed::MouseMove({104, 190});
    InputFeed::MouseMove({110, 195});  // several moves in a frame add up
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);  // 10 px at 0.1 per pixel
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 195, 0));

    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no movement this frame";
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

    // The sensitivity scales movement only: 10 pixels now give 5.0, while two wheel steps still
    // give 0.2.
    Input::SetMouseSensitivity(0.5f);
    InputFeed::MouseMove({120, 195});
    InputFeed::MouseWheel({0, 2});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

struct TouchSeen {
    int32_t fingerId;
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
};

// The size check returns from this helper alone, which keeps the loop within the list; the calling
// test goes on. The order of the touches matters as well as their values.
void ExpectTouches(const std::vector<TouchSeen>& expected) {
    ASSERT_EQ(Input::touchCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        Touch t = Input::GetTouch(static_cast<int32_t>(i));
        SCOPED_TRACE("touch " + std::to_string(i));
        EXPECT_EQ(t.fingerId, expected[i].fingerId);
        EXPECT_EQ(t.phase, expected[i].phase);
        EXPECT_EQ(t.position, expected[i].position);
        EXPECT_EQ(t.deltaPosition, expected[i].delta);
    }
}

TEST_F(InputPointerTest, TouchPhasesOverFramesWithSeveralFingers) {
    using P = TouchPhase;
    struct Step {
        std::function<void()> feed;
        std::vector<TouchSeen> touches;
    };
    // One continuous story, not separate cases: each step starts from the touches the step before
    // left behind.
    const Step steps[] = {
        {[] {
             InputFeed::TouchDown(501, {10, 10});
             InputFeed::TouchDown(502, {50, 50});
         },
         {{0, P::Began, {10, 10}, {0, 0}}, {1, P::Began, {50, 50}, {0, 0}}}},
        {[] {
             InputFeed::TouchMove(501, {14, 13});
         },
         {{0, P::Moved, {14, 13}, {4, 3}}, {1, P::Stationary, {50, 50}, {0, 0}}}},
        {[] {
             // A release carries a position of its own, so the Ended touch still reports the last
             // (2, 0) of movement.
             InputFeed::TouchUp(501, {16, 13});
         },
         {{0, P::Ended, {16, 13}, {2, 0}}, {1, P::Stationary, {50, 50}, {0, 0}}}},
        // The freed id is given out again, lowest first.
        {[] {
             // Finger id 0 became free when 501 ended in the frame before; 502 still holds 1 while
             // it is being canceled. The list keeps the older touch in front, so id 1 comes before
             // id 0.
             InputFeed::TouchDown(503, {90, 5});
             InputFeed::TouchCancel(502, {50, 50});
         },
         {{1, P::Canceled, {50, 50}, {0, 0}}, {0, P::Began, {90, 5}, {0, 0}}}},
        {[] {}, {{0, P::Stationary, {90, 5}, {0, 0}}}},
        {[] {
             InputFeed::TouchUp(503, {90, 5});
         },
         {{0, P::Ended, {90, 5}, {0, 0}}}},
        {[] {}, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        steps[i].feed();
        Frame();
        ExpectTouches(steps[i].touches);
    }
    EXPECT_TRUE(Input::touchSupported());
    // An index outside the list gives a touch with finger id -1.
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1) << "out of range";
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

TEST_F(InputPointerTest, ATouchBeginsAloneInItsFrame) {
    using P = TouchPhase;
    // The frame that shows Began takes nothing more from this finger. The move and the release
    // then come out together as one Ended touch with a delta of 8, the 5 of the move plus the 3 up
    // to the release, and no Moved phase in between.
    InputFeed::TouchDown(7, {0, 0});
    InputFeed::TouchMove(7, {5, 0});
    InputFeed::TouchUp(7, {8, 0});
    Frame();
    ExpectTouches({{0, P::Began, {0, 0}, {0, 0}}});
    Frame();
    ExpectTouches({{0, P::Ended, {8, 0}, {8, 0}}});
    Frame();
    ExpectTouches({});

    // A tap is a press and a release at one point, so it too takes two frames.
    InputFeed::Tap(8, {3, 4});
    Frame();
    ExpectTouches({{0, P::Began, {3, 4}, {0, 0}}});
    Frame();
    ExpectTouches({{0, P::Ended, {3, 4}, {0, 0}}});
}

TEST_F(InputPointerTest, TheMouseActsAsOneTouch) {
    using P = TouchPhase;
    InputFeed::MouseMove({20, 30});
    Frame();
    ExpectTouches({});  // moving without a button is no touch

    InputFeed::MouseButton(0, true);
    Frame();
    ExpectTouches({{0, P::Began, {20, 30}, {0, 0}}});
    InputFeed::MouseMove({26, 22});
    Frame();
    ExpectTouches({{0, P::Moved, {26, 22}, {6, -8}}});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.6f) << "the drag still moves the mouse axes";
    Frame();
    ExpectTouches({{0, P::Stationary, {26, 22}, {0, 0}}});
    InputFeed::MouseButton(0, false);
    Frame();
    ExpectTouches({{0, P::Ended, {26, 22}, {0, 0}}});
    Frame();
    ExpectTouches({});

    // A whole drag within one frame: pressed, then moved and released the frame after.
    InputFeed::MouseButton(0, true);
    // The move waits along with the release. The touch therefore begins at the old (26, 22) and
    // ends at (40, 22) with the full delta of 14.
    InputFeed::MouseMove({40, 22});
    InputFeed::MouseButton(0, false);
    Frame();
    ExpectTouches({{0, P::Began, {26, 22}, {0, 0}}});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame();
    ExpectTouches({{0, P::Ended, {40, 22}, {14, 0}}});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // Only the left button plays a touch, and only while the setting is on.
    InputFeed::MouseButton(1, true);
    Frame();
    ExpectTouches({});
    // The button itself is still read as usual; only the touch made from it is gone.
    Input::SetMouseActsAsTouch(false);
    InputFeed::MouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    ExpectTouches({});
}

TEST_F(InputPointerTest, MouseEventsMadeFromTouchesMoveThePointerButPlayNoSecondTouch) {
    using P = TouchPhase;
    InputFeed::TouchDown(1, {60, 70});
    // The last argument marks mouse events that the platform made from a touch. They move the
    // pointer and press the button, but must not count as a real mouse or add a second touch
    // beside the one they came from.
    InputFeed::MouseMove({60, 70}, true);
    InputFeed::MouseButton(0, true, true);
    Frame();
    ExpectTouches({{0, P::Began, {60, 70}, {0, 0}}});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(60, 70, 0));
    EXPECT_FALSE(Input::mousePresent()) << "no real mouse has reported";

    // From here on marked events are ignored, the release included, so button 0 stays held and the
    // pointer stays put. The touch itself ends as usual.
    Input::SetSimulateMouseWithTouches(false);
    InputFeed::TouchUp(1, {60, 70});
    InputFeed::MouseButton(0, false, true);
    InputFeed::MouseMove({0, 0}, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "ignored while the setting is off";
    EXPECT_EQ(Input::mousePosition(), Vector3(60, 70, 0));
    ExpectTouches({{0, P::Ended, {60, 70}, {0, 0}}});
}

TEST_F(InputPointerTest, LosingFocusCancelsTouches) {
    InputFeed::TouchDown(3, {1, 1});
    Frame();
    // The touch ends as Canceled, not Ended, so that a lost window is not taken for a lifted
    // finger.
    InputFeed::Focus(false);
    Frame();
    ExpectTouches({{0, TouchPhase::Canceled, {1, 1}, {0, 0}}});
    InputFeed::TouchUp(3, {1, 1});  // the platform's late release changes nothing
    Frame();
    ExpectTouches({});
}

TEST_F(InputPointerTest, NoMoreThanTenTouchesAndAFullQueueDropsAndCounts) {
    for (int i = 0; i < 12; ++i) InputFeed::TouchDown(100 + i, {static_cast<float>(i), 0});
    Frame();
    EXPECT_EQ(Input::touchCount(), Input::MAX_TOUCHES);

    // Taken as a base because the counter keeps a running total. The frame before has emptied the
    // queue, so exactly 512 of the 600 presses fit and 88 are dropped.
    uint64_t dropped = InputFeed::DroppedEvents();
    for (int i = 0; i < 600; ++i) InputFeed::KeyDown(i % 2 ? KeyCode::A : KeyCode::B);
    EXPECT_EQ(InputFeed::DroppedEvents(), dropped + 600 - 512);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    // Repeated presses of a held key change nothing and need not wait, so a single frame clears
    // the full queue.
    EXPECT_EQ(InputFeed::PendingEvents(), 0u);
}

}  // namespace
