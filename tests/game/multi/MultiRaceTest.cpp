/*
 * Checks the parts of a multiplayer race that need no physics: setting a rival up and giving it
 * back, the two race clocks, the shown finish time and the lookup of the match screen. Each test
 * builds its own objects with Make, writes fields directly and lets time pass through Frames,
 * where 60 frames come to about one second. SetupCar and OnResetVehicle work as a pair: the first
 * swaps the configured speed values for race values and keeps the old ones, the second puts them
 * back.
 */
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/RivalCar.h"
#include "game/multi/TimeTrackMulti.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using game::MultiModeUI;
using game::RivalCar;
using game::TimeTrackMulti;
using game::UIPlayerInfoMul;

class MultiRaceTest : public testsupport::HeadlessTest {};

TEST_F(MultiRaceTest, SetupCarParentsTheModelAndResetsTheRace) {
    GameObject* rivalObject = Make("Rival");
    auto* rival = rivalObject->AddComponent<RivalCar>();
    auto* avatar = Make("Avatar")->AddComponent<engine::Image>();
    rival->playerAvatarImg = avatar;
    // Both fields start away from their reset values, so the checks below can tell a reset from a
    // field that was never touched.
    rival->reached = true;
    rival->multiTimer = 12.0f;

    GameObject* model = Make("Model");
    // The offset and the scale must both be gone after the setup, which is only visible if they
    // start as something other than zero and one.
    model->transform()->SetLocalPosition({3.0f, 4.0f, 5.0f});
    model->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    auto sprite = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1));

    rival->SetupCar(model, 9, sprite.get());

    EXPECT_FALSE(rival->reached);
    EXPECT_FLOAT_EQ(rival->multiTimer, 0.0f);
    EXPECT_EQ(avatar->sprite.Get(), sprite.get());
    EXPECT_EQ(rival->CurrentLane(), 4);  // clamped to the five lanes
    EXPECT_EQ(rival->chosenCar.Get(), model);
    EXPECT_EQ(model->transform()->parent(), rivalObject->transform());
    EXPECT_EQ(model->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(model->transform()->localScale(), engine::Vector3::one());
    // Race values, with the configured ones kept for the pool's reset.
    EXPECT_FLOAT_EQ(rival->maxSpeed, 380.0f);
    EXPECT_FLOAT_EQ(rival->currentMaxSpeed, 380.0f);
    EXPECT_FLOAT_EQ(rival->forwardAcc, 15.0f);
    // ASSERT ends the test if the list is short, because the next two lines index it.
    ASSERT_EQ(rival->rivalBackupValues.size(), 2u);
    EXPECT_FLOAT_EQ(rival->rivalBackupValues[0], 5.0f);
    EXPECT_FLOAT_EQ(rival->rivalBackupValues[1], 150.0f);

    // A null model and a null sprite are accepted here, and a lane below the range goes to 0 as 9
    // went to 4.
    rival->SetupCar(nullptr, -3, nullptr);
    EXPECT_EQ(rival->CurrentLane(), 0);
}

TEST_F(MultiRaceTest, KeepDistanceIsAheadOrBehindWithinItsRangesAndIsLogged) {
    auto* rival = Make("Rival")->AddComponent<RivalCar>();
    // Collects the distinct draws: 8 to 11 gives 4 values and -15 to -6 gives 10, hence the 14
    // expected at the end.
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        // Without this an earlier round's message with the same number could satisfy the log
        // check.
        log().Clear();
        rival->SetupCar(nullptr, 2, nullptr);
        const int d = static_cast<int>(rival->keepDistance);
        // The trip through int loses any fraction, so equality proves that the distance is a whole
        // number.
        EXPECT_EQ(static_cast<float>(d), rival->keepDistance);
        EXPECT_TRUE((d >= 8 && d <= 11) || (d >= -15 && d <= -6)) << d;
        EXPECT_TRUE(log().Contains(LogLevel::Info, "Keep Distance is >>>>>>>>>>>> " + std::to_string(d)));
        seen.insert(d);
    }
    // Every value of both ranges turns up.
    EXPECT_EQ(seen.size(), 14u);
}

TEST_F(MultiRaceTest, ResetRestoresTheConfiguredValues) {
    GameObject* object = Make("Rival");
    object->SetActive(false);  // configured as content does, before it wakes
    auto* rival = object->AddComponent<RivalCar>();
    rival->forwardAcc = 7.0f;
    rival->maxSpeed = rival->currentMaxSpeed = 200.0f;
    object->SetActive(true);
    rival->SetupCar(nullptr, 1, nullptr);
    // If this call stored the values in use again, it would store race values, and the reset would
    // no longer lead back to 7 and 200.
    rival->SetupCar(nullptr, 2, nullptr);  // a second race before the pool took it back
    rival->isChangingLane = true;
    rival->OnResetVehicle();
    EXPECT_FALSE(rival->isChangingLane);
    EXPECT_FLOAT_EQ(rival->forwardAcc, 7.0f);
    EXPECT_FLOAT_EQ(rival->maxSpeed, 200.0f);
    EXPECT_FLOAT_EQ(rival->currentMaxSpeed, 200.0f);
    // An empty list means that nothing is left to restore, which is the state the second reset
    // below starts from.
    EXPECT_TRUE(rival->rivalBackupValues.empty());
    // A second reset without a setup in between keeps the values.
    rival->OnResetVehicle();
    EXPECT_FLOAT_EQ(rival->forwardAcc, 7.0f);
}

TEST_F(MultiRaceTest, RivalClockRunsUntilItReachesTheFinish) {
    auto* rival = Make("Rival")->AddComponent<RivalCar>();
    rival->SetupCar(nullptr, 1, nullptr);
    Frames(60);
    // The tolerance of 0.03 s is a little under two frames of 1/60 s.
    EXPECT_NEAR(rival->timeSpent, 1.0f, 0.03f);
    rival->reached = true;
    const float atFinish = rival->timeSpent;
    Frames(60);
    EXPECT_FLOAT_EQ(rival->timeSpent, atFinish);
}

TEST_F(MultiRaceTest, PlayerClockStartsAtZeroWhenEnabled) {
    GameObject* car = Make("Car");
    auto* clock = car->AddComponent<TimeTrackMulti>();
    Frames(30);
    EXPECT_NEAR(clock->Seconds(), 0.5f, 0.03f);
    // Switching the object off and on is what restarts the clock; the half second from before must
    // not be carried over.
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_FLOAT_EQ(clock->timer, 0.0f);
    Frames(60);
    EXPECT_NEAR(clock->Seconds(), 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(clock->Seconds(), clock->timer);
}

TEST_F(MultiRaceTest, ReachedTimeIsStoredAndShownAsMinutesSecondsTenths) {
    auto* panel = Make("Panel")->AddComponent<UIPlayerInfoMul>();
    panel->SettimeReached(5.0f);  // no text: stored only
    EXPECT_FLOAT_EQ(panel->timeReached(), 5.0f);
    auto* text = Make("Time")->AddComponent<engine::Text>();
    panel->multiTimeText = text;
    // 70 seconds split into 1 minute and 10 seconds, with nothing left for the last field.
    panel->SettimeReached(70.0f);
    EXPECT_FLOAT_EQ(panel->timeReached(), 70.0f);
    EXPECT_EQ(text->text(), "01:10:00");
}

TEST_F(MultiRaceTest, MatchScreenIsFoundWhileHidden) {
    GameObject* screens = Make("Screens");
    GameObject* match = Make("Match", screens);
    match->SetActive(false);
    auto* ui = match->AddComponent<MultiModeUI>();  // never woken
    // The screen's object has been inactive since before the component was added, so the lookup
    // cannot depend on anything the component does on waking.
    EXPECT_EQ(MultiModeUI::Current(), ui);
    engine::Object::DestroyImmediate(match);
    EXPECT_EQ(MultiModeUI::Current(), nullptr);
}

}  // namespace
