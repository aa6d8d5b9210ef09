// The colour-blind cue on the real traffic of a two-way run: the sign is on every oncoming
// vehicle and on no vehicle driving with the player, and on none at all while the setting is off.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "game/frontend/GameSettings.h"
#include "game/race/OncomingCue.h"
#include "game/race/OpponentMovement.h"
#include "tests/content/scene/GameSceneFixture.h"

namespace {

using namespace scenetest;

class OncomingCueTest : public GameSceneFixture {
protected:
    struct Tally {
        int oncoming = 0;
        int sameWay = 0;
        int wrong = 0;  // vehicles whose sign is not as it should be
    };
    // Every vehicle out on the road now.
    static Tally Look(bool cuesOn, std::string& problems) {
        Tally t;
        for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Traffic")) {
            const auto* car = go->GetComponent<game::OpponentMovement>();
            const auto* cue = go->GetComponent<game::OncomingCue>();
            if (!car || !cue) continue;
            const bool oncoming = car->forwardDirectionOnLane < 0;
            (oncoming ? t.oncoming : t.sameWay)++;
            engine::GameObject* sign = cue->cue.Get();
            const bool shown = sign && sign->activeInHierarchy();
            if (shown != (cuesOn && oncoming)) {
                ++t.wrong;
                problems += go->name() + (oncoming ? " (oncoming)" : " (same way)") + (shown ? " shows" : " lacks") +
                            " the sign; ";
            }
        }
        return t;
    }
};

TEST_F(OncomingCueTest, TheSignIsOnEveryOncomingVehicleOnlyWhileTheSettingIsOn) {
    struct Phase {
        const char* name;
        bool cuesOn;
        int frames;
    };
    game::GameSettings::Current().colourBlindCues = true;
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode1"));
    Tally seen;
    // On from the start, then off from the pause menu mid-run, then on again.
    for (const Phase& phase : {Phase{"on", true, 600}, Phase{"turned off", false, 200}, Phase{"on again", true, 200}}) {
        game::GameSettings::Current().colourBlindCues = phase.cuesOn;
        Frames(1);
        for (int frame = 0; frame < phase.frames; frame += 10) {
            std::string problems;
            const Tally t = Look(phase.cuesOn, problems);
            EXPECT_EQ(t.wrong, 0) << phase.name << ", frame " << frame << ": " << problems;
            seen.oncoming += t.oncoming;
            seen.sameWay += t.sameWay;
            Frames(10);
        }
    }
    // The sign only shows the race: hiding it leaves the state of the run as it was, so a replay
    // checked with the cues set otherwise plays the same.
    const uint64_t shown = engine::StateHash::Compute(runtime());
    game::GameSettings::Current().colourBlindCues = false;
    int hidden = 0;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Traffic"))
        if (auto* cue = go->GetComponent<game::OncomingCue>()) {
            hidden += cue->cue.Get() && cue->cue->activeSelf() ? 1 : 0;
            cue->LateUpdate();
        }
    ASSERT_GT(hidden, 0) << "no sign shown to hide";
    EXPECT_EQ(engine::StateHash::Compute(runtime()), shown);

    // The run really had both kinds of traffic to look at.
    EXPECT_GT(seen.oncoming, 0);
    EXPECT_GT(seen.sameWay, 0);
    NoErrorsLogged();
}

}  // namespace
