/*
 * Checks how key and mouse button events become the down, held and up readings of a frame. Events
 * wait in InputFeed until a frame takes them, and a key shows at most one change per frame, so a
 * quick sequence is spread over later frames instead of being merged. Further tests cover focus
 * loss, unknown keys, axes and actions, key names, and what Input reads when no input system is
 * running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputFixture.h"

using namespace engine;

namespace {

class InputKeysTest : public inputtest::InputTest {};

// The three readings of one key in one frame. A press reads down and held together; a release
// reads up with held already false.
struct Edges {
    bool down;
    bool held;
    bool up;
};

struct KeyScript {
    const char* name;
    // What is fed before each frame, and what the key reads in that frame.
    std::vector<std::function<void()>> feed;
    // One entry for each entry of feed. The loop runs over feed and indexes this list with the
    // same number, so it must not be shorter.
    std::vector<Edges> expected;
};

TEST_F(InputKeysTest, KeyEdgesFollowTheEventsFrameByFrame) {
    const KeyCode k = KeyCode::Space;
    auto down = [k] { InputFeed::KeyDown(k); };
    auto up = [k] { InputFeed::KeyUp(k); };
    auto none = [] {};
    auto tap = [k] {
        InputFeed::KeyDown(k);
        InputFeed::KeyUp(k);
    };
    // Each entry of a feed list is one frame, and the empty none lets a frame pass without events,
    // which is where held-over changes come out.
    const KeyScript scripts[] = {
        {"press, hold, release",
         {down, none, up, none},
         {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
        {"a tap within one frame is seen pressed, then released",
         {tap, none, none},
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"key repeats while held change nothing",
         {down, down, down, up},
         {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}}},
        {"a release without a press is ignored", {up, none}, {{false, false, false}, {false, false, false}}},
        {"down, up, down in one frame spreads over three frames",
         {[k] {
              InputFeed::KeyDown(k);
              InputFeed::KeyUp(k);
              InputFeed::KeyDown(k);
          },
          none, none, none},
         {{true, true, false}, {false, false, true}, {true, true, false}, {false, true, false}}},
    };
    for (const KeyScript& s : scripts) {
        SCOPED_TRACE(s.name);
        for (size_t f = 0; f < s.feed.size(); ++f) {
            s.feed[f]();
            Frame();
            SCOPED_TRACE("frame " + std::to_string(f));
            EXPECT_EQ(Input::GetKeyDown(k), s.expected[f].down);
            EXPECT_EQ(Input::GetKey(k), s.expected[f].held);
            EXPECT_EQ(Input::GetKeyUp(k), s.expected[f].up);
        }
        // Every script uses the same key, so each must leave it at rest. The last one ends with
        // the key held: the first of these frames shows its release and the second clears the up
        // edge. After the others this release is ignored.
        InputFeed::KeyUp(k);
        Frames(2);
    }
}

TEST_F(InputKeysTest, AWaitingKeyHoldsBackOnlyItsOwnEvents) {
    // The first frame takes A's press and leaves A's release waiting. B's press passes it, but A's
    // second press must not, or it would arrive while A is still held and be lost as a repeat.
    InputFeed::KeyDown(KeyCode::A);
    InputFeed::KeyUp(KeyCode::A);
    InputFeed::KeyDown(KeyCode::B);
    InputFeed::KeyDown(KeyCode::A);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B)) << "B is not held back behind A's release";
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A)) << "A's second press comes after its release";
    // Three frames for A's three changes, and then nothing is left over.
    EXPECT_EQ(InputFeed::PendingEvents(), 0u);
}

TEST_F(InputKeysTest, AnyKeyCoversKeysAndMouseButtons) {
    Frame();
    EXPECT_FALSE(Input::anyKey());
    // Mouse buttons are keys too: button 1 reads as KeyCode::Mouse1 and counts for anyKey.
    InputFeed::MouseButton(1, true);
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    // The button goes up as a key goes down, so anyKey stays true through the change-over.
    InputFeed::MouseButton(1, false);
    InputFeed::KeyDown(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
}

TEST_F(InputKeysTest, MouseButtonsHaveTheSameEdgesAsKeys) {
    InputFeed::MouseButton(0, true);
    InputFeed::MouseButton(0, false);
    // Button 2 is fed behind button 0's waiting release and still gets its press in this first
    // frame.
    InputFeed::MouseButton(2, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(2));
    // Button numbers out of range read as not pressed.
    for (int bad : {-1, 7, 100}) {
        EXPECT_FALSE(Input::GetMouseButton(bad));
        EXPECT_FALSE(Input::GetMouseButtonDown(bad));
    }
}

TEST_F(InputKeysTest, LosingFocusLetsGoOfHeldKeys) {
    InputFeed::KeyDown(KeyCode::UpArrow);
    InputFeed::MouseButton(0, true);
    Frame();
    // No release is fed for the key or the button. The loss of focus has to make both up edges
    // itself, since the platform may never report a release that happens in another window.
    InputFeed::Focus(false);
    Frame();
    EXPECT_FALSE(Input::isFocused());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetAction("Throttle"));

    // A press arriving with the loss in one frame is seen first, then let go.
    InputFeed::Focus(true);
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::Focus(false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::isFocused());
}

TEST_F(InputKeysTest, UnknownKeysAndAxesReadAtRest) {
    // The casts make values that are no key. They must be thrown away, not stored under an index
    // out of range or counted by anyKey.
    InputFeed::Key(static_cast<KeyCode>(200), true);  // no such key
    InputFeed::Key(static_cast<KeyCode>(-5), true);
    Frame();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetAxis("Throttle Axis"), 0.0f);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Input Axis Throttle Axis is not setup."));
    // The axis is asked for twice and the log must hold one line, so that a read in every frame
    // does not flood it.
    EXPECT_EQ(Input::GetAxis("Throttle Axis"), 0.0f);
    EXPECT_EQ(log().Count(LogLevel::Error, "Input Axis Throttle Axis is not setup."), 1) << "reported once";
    EXPECT_FALSE(Input::GetAction("NoSuchAction"));
    EXPECT_EQ(Input::GetActionAxis("NoSuchAction"), 0.0f);
}

TEST_F(InputKeysTest, KeyNamesRoundTrip) {
    for (int32_t i = 1; i < KEY_CODE_COUNT; ++i) {
        if (!IsValidKeyCode(i)) {
            EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(i)), "") << i;
            continue;
        }
        std::string_view name = KeyCodeName(static_cast<KeyCode>(i));
        EXPECT_FALSE(name.empty()) << i;
        // Also proves that names are unique: if two codes shared one, the lookup could return only
        // one of them and the other would fail here.
        EXPECT_EQ(KeyCodeFromName(name), static_cast<KeyCode>(i)) << name;
    }
    EXPECT_EQ(KeyCodeName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyCodeName(KeyCode::A), "A");
    EXPECT_EQ(KeyCodeName(KeyCode::F12), "F12");
    // The lookup is case-sensitive, and a name it does not know gives None.
    EXPECT_EQ(KeyCodeFromName("leftarrow"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
}

// Derives from the headless fixture directly and not from InputTest, so no InputSystem is ever
// added to the runtime.
class NoInputSystemTest : public testsupport::HeadlessTest {};

TEST_F(NoInputSystemTest, WithNothingFeedingItEverythingReadsAtRest) {
    Frames(3);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::gamepadCount(), 0);
    Vector3 a = Input::acceleration();
    EXPECT_EQ(a, Vector3(0, 0, -1)) << "a device lying flat";
}

}  // namespace
