#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/replay/ReplayRecorder.h"

namespace {

using Event = engine::InputState::Event;

Event Move(float x, float y, bool fromTouch = false) {
    Event e;
    e.type = Event::Type::MouseMove;
    e.vector = engine::Vector3(x, y, 0.0f);
    e.fromTouch = fromTouch;
    return e;
}

Event Button(bool down) {
    Event e;
    e.type = Event::Type::MouseButton;
    e.flag = down;
    return e;
}

// The recording keeps what the input queue keeps: a run of pointer moves within a frame ends up
// as its last position, while anything between them, or a new frame, keeps them apart.
TEST(ReplayRecorder, KeepsOnlyWhereARunOfPointerMovesEndsWithinAFrame) {
    engine::Runtime runtime;
    std::unique_ptr<engine::PreferenceStore> profile = engine::PreferenceStore::OpenInMemory();
    engine::InputState& input = engine::InputState::Get();
    input.Reset();
    game::ReplayRecorder recorder(runtime, game::Replay{}, *profile);
    input.Enqueue(Move(1, 1));
    input.Enqueue(Move(2, 2));
    input.Enqueue(Move(3, 3));
    input.Enqueue(Move(4, 4, true));  // a touch's pointer is a move of its own
    input.Enqueue(Button(true));
    input.Enqueue(Move(5, 5));
    runtime.Frame();
    recorder.AfterFrame();
    input.Enqueue(Move(6, 6));
    runtime.Frame();
    recorder.AfterFrame();

    const auto& recorded = recorder.replay().input;
    struct Expected {
        uint32_t frame;
        Event::Type type;
        float x;
    };
    const Expected expected[] = {{0, Event::Type::MouseMove, 3}, {0, Event::Type::MouseMove, 4},
                                 {0, Event::Type::MouseButton, 0}, {0, Event::Type::MouseMove, 5},
                                 {1, Event::Type::MouseMove, 6}};
    ASSERT_EQ(recorded.size(), std::size(expected));
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded[i].frame, expected[i].frame);
        EXPECT_EQ(recorded[i].event.type, expected[i].type);
        EXPECT_EQ(recorded[i].event.vector.x, expected[i].x);
    }
    input.Reset();
}

}  // namespace
