#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiTestDriver.h"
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

// Feeds the UI from inside a frame, as the keyboard's UI navigation does from the recorded keys.
struct FeedsInFrame : engine::MonoBehaviour {
    void Update() override {
        engine::EventSystem* ui = engine::EventSystem::current();
        ui->PointerDown(engine::UiNavigator::POINTER_ID, {5, 5});
        ui->Process();
    }
};

// What the window and the program feed the UI between frames is recorded with the frame it came
// before; what a frame feeds itself is not (its playback feeds it again). The program's own
// presses, routed at once, count only where the playback makes none of its own.
TEST(ReplayRecorder, KeepsTheUisPointerEventsFedBetweenFrames) {
    using Kind = engine::EventSystem::PointerKind;
    for (const bool programPresses : {false, true}) {
        SCOPED_TRACE(programPresses);
        engine::Runtime runtime;
        std::unique_ptr<engine::PreferenceStore> profile = engine::PreferenceStore::OpenInMemory();
        engine::EventSystem* ui = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject::Create("Feeder")->AddComponent<FeedsInFrame>();
        game::ReplayRecorder recorder(runtime, game::Replay{}, *profile);
        recorder.RecordProgramPresses(programPresses);
        ui->PointerMove(engine::EventSystem::MOUSE_POINTER_ID, {10, 20});
        ui->PointerDown(engine::EventSystem::MOUSE_POINTER_ID, {10, 20});
        runtime.Frame();
        recorder.AfterFrame();
        ui->PointerDown(engine::UiTestDriver::POINTER_ID, {30, 40});
        ui->Process();
        ui->PointerScroll(engine::EventSystem::MOUSE_POINTER_ID, {1, 2}, {0, -1});
        runtime.Frame();
        recorder.AfterFrame();

        struct Expected {
            uint32_t frame;
            bool routeNow;
            Kind kind;
            int32_t pointer;
            float x;
        };
        std::vector<Expected> expected = {{0, false, Kind::Move, engine::EventSystem::MOUSE_POINTER_ID, 10},
                                          {0, false, Kind::Down, engine::EventSystem::MOUSE_POINTER_ID, 10}};
        if (programPresses) {
            expected.push_back({1, false, Kind::Down, engine::UiTestDriver::POINTER_ID, 30});
            expected.push_back({1, true, Kind::Move, 0, 0});
        }
        expected.push_back({1, false, Kind::Scroll, engine::EventSystem::MOUSE_POINTER_ID, 1});
        const auto& recorded = recorder.replay().pointers;
        ASSERT_EQ(recorded.size(), expected.size());
        for (size_t i = 0; i < recorded.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(recorded[i].frame, expected[i].frame);
            EXPECT_EQ(recorded[i].routeNow, expected[i].routeNow);
            if (expected[i].routeNow) continue;
            EXPECT_EQ(recorded[i].kind, static_cast<int32_t>(expected[i].kind));
            EXPECT_EQ(recorded[i].pointer, expected[i].pointer);
            EXPECT_EQ(recorded[i].x, expected[i].x);
        }
    }
}

}  // namespace
