// The race scene as shipped: loaded through the real loader with its objects held asleep, so what
// is checked here is the content itself (every reference the race reads, the result rows, the
// spawn and pool tables, every UI binding), not the behaviour of the components.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/content/AsyncOperation.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/FiniteStateMachine.h"
#include "game/race/CockpitDashboard.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GameInitializer.h"
#include "game/race/GameOverItem.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/MiniTimeTrialTimer.h"
#include "game/race/MiniTimer.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/track/LevelManager.h"
#include "game/track/MarkManager.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::PersistentCall;
using engine::Text;
using engine::Transform;
using game::ObjectsPool;
using ObjectType = game::ObjectsPool::ObjectType;

// One name serves three lookups: the loader is asked for it, the runtime's scene list is searched
// for it, and the build list must contain it. Renaming the scene means changing it here only.
constexpr const char* SCENE = "Game";

// Whether some component of the object handles the message (what a required send would find).
bool Handles(const GameObject* go, std::string_view message) {
    // Null counts as not handling, so an unset reference fails the caller's expectation with its
    // own message.
    if (!go) return false;
    const engine::MessageId id{message};
    // Only the object's own components are asked, neither parents nor children, and whether the
    // object is active plays no part. The first component with a handler settles it.
    for (const auto& c : go->Components())
        if (c->Type() && c->Type()->FindHandler(id)) return true;
    return false;
}

// Builds the path from the leaf upwards, putting each parent's name in front: an object C under B
// under root A gives "A/B/C", and a root gives just its name. The object must not be null. Failure
// messages use it to say where in the scene the offending object sits.
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// The walk starts at the object's own transform, so an object counts as below itself. Tests that
// allow a component to sit directly on the ancestor rely on this. The first argument must not be
// null.
bool IsBelow(const GameObject* go, const GameObject* ancestor) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// Game.json built and resolved but held before activation: nothing in it has woken.
class GameSceneTest : public testsupport::HeadlessTest {
protected:
    // The order matters: the old asset root is saved before it is replaced, and the settings and
    // the scene are read only after the new root is set and the library emptied, so nothing cached
    // under another root is picked up. A fatal failure here makes GoogleTest skip the test body,
    // but TearDown still runs.
    void SetUp() override {
        _previousRoot = engine::AssetPaths::Root();
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        _load = engine::SceneManager::LoadSceneAsync(SCENE);
        // Must be set before the first frame runs, or the load could go on to activation and wake
        // the objects whose stored state the tests want to read.
        _load->SetAllowSceneActivation(false);
        // With activation held back the operation is not expected to finish, so reaching 0.9
        // counts as built. The cap of 200 frames turns a load that never gets there into a failed
        // assertion below instead of an endless loop.
        for (int i = 0; i < 200 && !_load->isDone() && _load->progress() < 0.9f; ++i) Frames(1);
        // Each line the load reported becomes a failure of its own. They are non-fatal, so the
        // whole list is printed before the assertions below can stop the test, and a load that
        // succeeds but leaves messages still fails.
        for (const std::string& line : _load->result().Lines()) ADD_FAILURE() << line;
        ASSERT_FALSE(_load->failed());
        ASSERT_GE(_load->progress(), 0.9f) << "the scene was not built";
        // The load operation is not asked for the scene, so it is picked by name from those the
        // runtime holds. No match leaves the pointer null, which the assertion below turns into a
        // fatal failure that keeps the test bodies from using it.
        for (const auto& s : runtime().Scenes())
            if (s->name() == SCENE) _scene = s.get();
        ASSERT_NE(_scene, nullptr);
    }
    void TearDown() override {
        // The operation is dropped first, then the content, and the asset root goes back last, so
        // the next test finds the root it would have had without this one. Resetting is harmless
        // if SetUp stopped before the load began.
        _load.reset();
        engine::ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(_previousRoot);
    }

    GameObject* Root(std::string_view name) const {
        for (GameObject* r : _scene->RootObjects())
            if (r->name() == name) return r;
        return nullptr;
    }
    GameObject* Find(std::string_view path) const {
        const size_t slash = path.find('/');
        GameObject* root = Root(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // The one component of the type in the scene (held objects included).
    template <typename T>
    T* Only() const {
        // The count is checked with EXPECT because ASSERT can only be used in functions returning
        // void. So this never stops the test: with no match it records a failure and returns null,
        // with several it records a failure and returns the first. Callers that go on to
        // dereference the result need their own ASSERT.
        std::vector<T*> found = All<T>();
        EXPECT_EQ(found.size(), 1u) << "expected exactly one " << engine::TypeOf<T>().name;
        return found.empty() ? nullptr : found.front();
    }
    template <typename T>
    std::vector<T*> All() const {
        // Gathers in tree order, each parent before its children, and takes every matching
        // component of an object, so two on the same object count as two. Nothing is filtered by
        // active state, which matters because many screens start switched off.
        std::vector<T*> out;
        ForEachObject([&](GameObject* go) {
            for (T* c : go->GetComponents<T>()) out.push_back(c);
        });
        return out;
    }
    void ForEachObject(const std::function<void(GameObject*)>& fn) const {
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        // It goes depth first and visits an object before its children. It captures itself by
        // reference, so it must not outlive this call.
        std::function<void(GameObject*)> walk = [&](GameObject* go) {
            fn(go);
            for (Transform* child : go->transform()->Children()) walk(child->gameObject());
        };
        for (GameObject* r : _scene->RootObjects()) walk(r);
    }

    // Not owned: it points at a scene held by the runtime, is filled by SetUp and is valid only
    // for the length of one test.
    engine::Scene* _scene = nullptr;

private:
    // Kept for the whole test, since it is the operation that holds the scene short of activation.
    // TearDown lets go of it.
    std::shared_ptr<engine::AsyncOperation> _load;
    // The asset root that was in force before SetUp, put back by TearDown.
    std::filesystem::path _previousRoot;
};

TEST_F(GameSceneTest, IsInTheBuildList) {
    // Zero is a valid position in the list, so the check is for at least 0 and not for a non-zero
    // index.
    EXPECT_GE(engine::ProjectSettings::Current().BuildIndexOf(SCENE), 0);
}

TEST_F(GameSceneTest, HoldsEveryManagerOnce) {
    // Each line covers two mistakes: Only reports a count other than one, so a duplicated manager
    // fails here even though the pointer it returns is not null.
    EXPECT_NE(Only<game::TimeManager>(), nullptr);
    EXPECT_NE(Only<game::GameCore>(), nullptr);
    EXPECT_NE(Only<game::MarkManager>(), nullptr);
    EXPECT_NE(Only<game::ObjectsPool>(), nullptr);
    EXPECT_NE(Only<game::LevelManager>(), nullptr);
    EXPECT_NE(Only<game::GamePlay>(), nullptr);
    EXPECT_NE(Only<game::SpawnManager>(), nullptr);
    EXPECT_NE(Only<game::SoundManager>(), nullptr);
    EXPECT_NE(Only<game::UIManager>(), nullptr);
    EXPECT_NE(Only<game::InGameUIPage>(), nullptr);
    EXPECT_NE(Only<game::GameOverPage>(), nullptr);
    EXPECT_NE(Only<game::PopupsMan>(), nullptr);
    EXPECT_NE(Only<game::GameInitializer>(), nullptr);
    EXPECT_NE(Only<game::FollowPlayer>(), nullptr);
    EXPECT_NE(Only<engine::EventSystem>(), nullptr);
    // The race builds its car from a template: no car waits in the scene.
    EXPECT_TRUE(All<game::PlayerMovement>().empty());
}

// What the level root broadcasts ("OnStartGame", "OnGameover", "PlayerIsResurrected", "OnPause",
// "PlayerIsDead") reaches only the objects below it.
TEST_F(GameSceneTest, BroadcastReceiversLiveBelowTheLevelRoot) {
    auto* level = Only<game::LevelManager>();
    ASSERT_NE(level, nullptr);
    struct Case {
        const char* what;
        GameObject* go;
        const char* message;
    };
    auto* gp = Only<game::GamePlay>();
    auto* spawner = Only<game::SpawnManager>();
    auto* sound = Only<game::SoundManager>();
    // The table below dereferences all three, so a missing one has to end the test here.
    ASSERT_TRUE(gp && spawner && sound);
    // One row for each pair of object and message, so an object that must answer several messages
    // appears several times and a failure names the exact pair.
    const Case cases[] = {
        {"GamePlay", gp->gameObject(), "OnGameover"},
        {"SpawnManager", spawner->gameObject(), "OnStartGame"},
        {"SpawnManager", spawner->gameObject(), "OnGameover"},
        {"SpawnManager", spawner->gameObject(), "PlayerIsResurrected"},
        {"SoundManager", sound->gameObject(), "OnPause"},
        {"SoundManager", sound->gameObject(), "PlayerIsDead"},
    };
    for (const Case& c : cases) {
        // A receiver outside the level root's subtree would never get the broadcast, however
        // correct its handler is. That is why position and handler are checked separately.
        EXPECT_TRUE(IsBelow(c.go, level->gameObject())) << c.what << " at " << PathOf(c.go);
        EXPECT_TRUE(Handles(c.go, c.message)) << c.what << " does not handle " << c.message;
        EXPECT_TRUE(c.go->activeSelf()) << c.what;
    }
}

TEST_F(GameSceneTest, RaceControllerAndCoreHaveTheirReferences) {
    auto* gp = Only<game::GamePlay>();
    auto* core = Only<game::GameCore>();
    ASSERT_TRUE(gp && core);
    // Fatal because the next line goes through the reference to look for the component.
    ASSERT_NE(gp->car1.Get(), nullptr);
    EXPECT_NE(gp->car1->GetComponent<game::PlayerMovement>(), nullptr) << "car1 is not a player car";
    EXPECT_EQ(gp->spawnManager.Get(), Only<game::SpawnManager>());
    EXPECT_EQ(gp->MainCamera.Get(), Only<game::FollowPlayer>());
    // The calls to front() further down need at least one entry, so an empty catalogue ends the
    // test here.
    ASSERT_FALSE(gp->playerCars.empty());
    // Holds the car objects seen so far. insert() returns false in its second member when the
    // object is already there, so the entry that repeats an earlier car is the one reported.
    std::set<const GameObject*> distinct;
    for (size_t i = 0; i < gp->playerCars.size(); ++i) {
        const game::CarData& car = gp->playerCars[i];
        ASSERT_NE(car.car.Get(), nullptr) << "playerCars/" << i;
        EXPECT_FALSE(car._name.empty()) << "playerCars/" << i;
        EXPECT_GE(car.cost, 0) << "playerCars/" << i;
        EXPECT_TRUE(distinct.insert(car.car->gameObject()).second) << "playerCars/" << i << " repeats a car";
    }
    EXPECT_EQ(gp->playerCars.front().cost, 0) << "the first car is owned from the start";
    EXPECT_EQ(gp->playerCars.front().car->gameObject(), gp->car1.Get()) << "car1 is the first car of the catalogue";

    EXPECT_NE(core->gameWorldPrefab.Get(), nullptr);
    EXPECT_NE(core->defaultEndlessBlock.Get(), nullptr);
    // Until the garage hands over a car, a run starts with the default one.
    EXPECT_EQ(core->selectedCar.Get(), gp->car1.Get());
}

TEST_F(GameSceneTest, ScreenManagerReferencesAreSet) {
    auto* ui = Only<game::UIManager>();
    ASSERT_NE(ui, nullptr);
    // The size is fatal but the entries are not, so with three hearts present every missing one is
    // listed in a single run.
    ASSERT_EQ(ui->lifes.size(), 3u);
    for (size_t i = 0; i < ui->lifes.size(); ++i) EXPECT_NE(ui->lifes[i].Get(), nullptr) << "lifes/" << i;
    EXPECT_NE(ui->heartOn.Get(), nullptr);
    EXPECT_NE(ui->heartOff.Get(), nullptr);
    // If both fields held the same image, the on and off states of a heart could not be told apart
    // on screen, and the two null checks above would not notice.
    EXPECT_NE(ui->heartOn.Get(), ui->heartOff.Get());
    EXPECT_NE(ui->nitroParticles.Get(), nullptr);
    EXPECT_NE(ui->LifeParticles.Get(), nullptr);
    EXPECT_NE(ui->topBar.Get(), nullptr);
    EXPECT_NE(ui->landingPage.Get(), nullptr);
    EXPECT_NE(ui->garagePage.Get(), nullptr);
    EXPECT_EQ(ui->inGamePage.Get(), Only<game::InGameUIPage>());
    EXPECT_EQ(ui->gameInitializer.Get(), Only<game::GameInitializer>());
    EXPECT_EQ(ui->popupsMan.Get(), Only<game::PopupsMan>());
    ASSERT_FALSE(ui->coinCountText.empty());
    for (const auto& t : ui->coinCountText) EXPECT_NE(t.Get(), nullptr);
    EXPECT_NE(ui->playerNameText.Get(), nullptr);
    EXPECT_NE(ui->playerLevelText.Get(), nullptr);
    EXPECT_NE(ui->levelProgressBar.Get(), nullptr);
    // The hearts are the in-race display's, so they come and go with it.
    for (const auto& heart : ui->lifes)
        if (heart) {
            EXPECT_TRUE(IsBelow(heart->gameObject(), ui->inGamePage->gameObject()));
        }
}

TEST_F(GameSceneTest, ScreensStartAsTheRaceFlowExpects) {
    auto* ui = Only<game::UIManager>();
    ASSERT_NE(ui, nullptr);
    // These three are dereferenced below, so a missing one stops the test here.
    ASSERT_TRUE(ui->gameInitializer && ui->inGamePage && ui->popupsMan);
    GameObject* starter = ui->gameInitializer->gameObject();
    EXPECT_EQ(starter->name(), "Init_Booster");
    // Enabling the starter starts a run, so it must wait for the mode choice.
    EXPECT_FALSE(starter->activeSelf());
    GameObject* page = ui->inGamePage->gameObject();
    EXPECT_FALSE(page->activeSelf()) << "the in-race display opens with a run";
    EXPECT_FALSE(ui->popupsMan->gameObject()->activeSelf());
    EXPECT_TRUE(ui->landingPage->activeSelf());
    auto* cam = Only<game::FollowPlayer>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->gameObject()->activeSelf()) << "the chase camera is switched on by the in-race display";
}

TEST_F(GameSceneTest, InRaceDisplayReferencesAreSet) {
    auto* page = Only<game::InGameUIPage>();
    ASSERT_NE(page, nullptr);
    // Pairs a field name with whether it is set. The flags are worked out while the table is
    // built, so the loop can go through all of them and report every missing reference by name
    // instead of stopping at the first.
    struct Ref {
        const char* field;
        bool set;
    };
    const Ref refs[] = {
        {"GamePlayPanel", page->GamePlayPanel.Get() != nullptr},
        {"LandingPage", page->LandingPage.Get() != nullptr},
        {"garage", page->garage.Get() != nullptr},
        {"garageUi", page->garageUi.Get() != nullptr},
        {"inGamePage", page->inGamePage.Get() != nullptr},
        {"Popus", page->Popus.Get() != nullptr},
        {"MainCamera", page->MainCamera.Get() != nullptr},
        {"coinsText", page->coinsText.Get() != nullptr},
        {"speedText", page->speedText.Get() != nullptr},
        {"meterText", page->meterText.Get() != nullptr},
        {"timeText", page->timeText.Get() != nullptr},
        {"highSpeedObj", page->highSpeedObj.Get() != nullptr},
        {"wrongLaneObj", page->wrongLaneObj.Get() != nullptr},
        {"coinsBg", page->coinsBg.Get() != nullptr},
        {"timerObj", page->timerObj.Get() != nullptr},
        {"slowmoBtn", page->slowmoBtn.Get() != nullptr},
        {"timerSheetObj", page->timerSheetObj.Get() != nullptr},
        {"gameOverPage", page->gameOverPage.Get() != nullptr},
        {"nitroBarIndicator", page->nitroBarIndicator.Get() != nullptr},
        {"slowmoBar", page->slowmoBar.Get() != nullptr},
        {"pauseButton", page->pauseButton.Get() != nullptr},
        {"quitSureObj", page->quitSureObj.Get() != nullptr},
        {"quitBtn", page->quitBtn.Get() != nullptr},
    };
    for (const Ref& r : refs) EXPECT_TRUE(r.set) << "InGameUIPage." << r.field << " is not set";

    EXPECT_EQ(page->gameOverPage.Get(), Only<game::GameOverPage>());
    // Popus refers to an object, not to the component, so the comparison is made against the
    // component's object. The conditional avoids going through a null pointer when the component
    // is missing, which Only has already reported by then.
    EXPECT_EQ(page->Popus.Get(), Only<game::PopupsMan>() ? Only<game::PopupsMan>()->gameObject() : nullptr);
    EXPECT_NE(page->MainCamera.Get(), Only<game::FollowPlayer>() ? Only<game::FollowPlayer>()->gameObject() : nullptr)
        << "MainCamera is the menu camera the home action shows, not the chase camera";
    // The page adds its own pause listener; a binding as well would pause twice per click.
    if (page->pauseButton) {
        EXPECT_TRUE(page->pauseButton->onClick.persistentCalls.empty());
    }
    // The meters are filled images.
    for (const Image* bar : {page->nitroBarIndicator.Get(), page->slowmoBar.Get()}) {
        // Fatal because the type is read through the pointer on the next line.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->type, Image::Type::Filled);
    }
    // A null reference is passed over here because the table above has already reported it. The
    // same holds for the other guarded checks in this test.
    if (page->timerSheetObj) {
        EXPECT_NE(page->timerSheetObj->img.Get(), nullptr) << "MiniTimeTrialTimer.img";
    }
    // The signs and the sheet indicator appear only when the race shows them.
    for (const auto& hidden : {page->highSpeedObj, page->wrongLaneObj, page->quitSureObj, page->quitBtn})
        if (hidden) {
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        }
    if (page->timerSheetObj) {
        EXPECT_FALSE(page->timerSheetObj->gameObject()->activeSelf());
    }
}

// A sign's total counts its time only if a timer of the right kind runs exactly while it shows:
// one MiniTimer inside each sign, active whenever the sign is.
TEST_F(GameSceneTest, EachSignTimesItselfWithOneMiniTimer) {
    auto* page = Only<game::InGameUIPage>();
    // The signs' objects are taken below, so the page and both references must exist first.
    ASSERT_TRUE(page && page->highSpeedObj && page->wrongLaneObj);
    struct Case {
        GameObject* sign;
        bool highSpeed;
    };
    // Each sign is paired with the flag its timer has to carry: true for the high speed sign,
    // false for the wrong lane one. Swapped timers would credit the time to the wrong total.
    for (const Case& c : {Case{page->highSpeedObj.Get(), true}, Case{page->wrongLaneObj.Get(), false}}) {
        // The argument true asks for inactive objects as well. It is needed because the signs
        // start switched off, and without it the timers inside them would be missed.
        std::vector<game::MiniTimer*> timers = c.sign->GetComponentsInChildren<game::MiniTimer>(true);
        // Exactly one: none would leave the sign untimed, and two would count the same seconds
        // twice. It is fatal because front() needs an element.
        ASSERT_EQ(timers.size(), 1u) << c.sign->name();
        game::MiniTimer* t = timers.front();
        EXPECT_EQ(t->highSpeed, c.highSpeed) << c.sign->name();
        EXPECT_NE(t->timerText.Get(), nullptr) << c.sign->name();
        // Climbs from the timer and stops short of the sign. The sign itself is left out because
        // it is meant to be off until shown, while everything between it and the timer must
        // already be on. If the timer sits on the sign itself the loop has nothing to check.
        for (const Transform* x = t->transform(); x && x->gameObject() != c.sign; x = x->parent())
            EXPECT_TRUE(x->gameObject()->activeSelf()) << PathOf(x->gameObject()) << " would keep the timer off";
    }
    // With one timer found in each of the two signs, a total above 2 means that another one lies
    // somewhere outside them.
    EXPECT_EQ(All<game::MiniTimer>().size(), 2u);
}

TEST_F(GameSceneTest, InputModeGroupsHoldTheirPressAndReleaseControls) {
    auto* page = Only<game::InGameUIPage>();
    ASSERT_NE(page, nullptr);
    // Must hold before the loop, which indexes both this list and the expected sets with modes 0
    // to 2.
    ASSERT_EQ(page->inputModeUI.size(), 3u);
    // 0 tilt: pedals; 1 buttons: steering and pedals; 2 automatic throttle: steering and brake.
    const std::vector<std::set<std::string>> expected = {
        {"OnUpPointer", "OnDownPointer"},
        {"OnLeftPointer", "OnRightPointer", "OnUpPointer", "OnDownPointer"},
        {"OnLeftPointer", "OnRightPointer", "OnDownPointer"},
    };
    for (size_t mode = 0; mode < 3; ++mode) {
        GameObject* group = page->inputModeUI[mode].Get();
        ASSERT_NE(group, nullptr) << "inputModeUI/" << mode;
        EXPECT_TRUE(IsBelow(group, page->gameObject()));
        // Collects what the controls of this group send. As a set it ignores order, and two
        // controls sending the same message count once.
        std::set<std::string> methods;
        for (auto* trigger : group->GetComponentsInChildren<engine::EventTrigger>(true)) {
            // The method sent on press and the one sent on release, for one control. If a control
            // has several bindings for the same event, the last one is kept.
            std::string down, up;
            for (const auto& e : trigger->triggers) {
                for (const PersistentCall& call : e.callback.persistentCalls) {
                    // The bindings have to aim at the page itself, since it is the page that takes
                    // the steering and pedal messages.
                    EXPECT_EQ(call.target.Get(), page->gameObject()) << PathOf(trigger->gameObject());
                    if (e.eventID == engine::EventTriggerType::PointerDown) {
                        // A held control is one method called twice, with true when the finger
                        // goes down and false when it comes up. A wrong argument would leave the
                        // control stuck on or never engage it.
                        EXPECT_EQ(call.argument, engine::CallArgument::FromBool(true)) << PathOf(trigger->gameObject());
                        down = call.method.name();
                    } else if (e.eventID == engine::EventTriggerType::PointerUp) {
                        EXPECT_EQ(call.argument, engine::CallArgument::FromBool(false)) << PathOf(trigger->gameObject());
                        up = call.method.name();
                    }
                }
            }
            EXPECT_FALSE(down.empty()) << PathOf(trigger->gameObject()) << " sends nothing on press";
            // Also catches a control with no release binding: a press of "OnUpPointer" against an
            // empty release name differs, and in play that pedal would stay down.
            EXPECT_EQ(down, up) << PathOf(trigger->gameObject()) << " releases something else than it presses";
            methods.insert(down);
        }
        // Equality works in both directions: a control missing from the group fails, and so does
        // one too many, such as an "OnUpPointer" pedal in mode 2, where the throttle is automatic.
        EXPECT_EQ(methods, expected[mode]) << "inputModeUI/" << mode;
    }
}

TEST_F(GameSceneTest, NitroIsHeldAndSlowMotionToggled) {
    auto* page = Only<game::InGameUIPage>();
    auto* cam = Only<game::FollowPlayer>();
    ASSERT_TRUE(page && cam && page->slowmoBtn);
    // The two flags build up over every trigger in the scene, so the nitro control is found by the
    // message it sends and not by its name or place.
    bool nitroPress = false, nitroRelease = false;
    for (auto* trigger : All<engine::EventTrigger>())
        for (const auto& e : trigger->triggers)
            for (const PersistentCall& call : e.callback.persistentCalls)
                if (call.method.name() == "TriggerNitro") {
                    // The event and the argument have to match together. A press that sends false,
                    // or a release that sends true, sets neither flag.
                    nitroPress |= e.eventID == engine::EventTriggerType::PointerDown &&
                                  call.argument == engine::CallArgument::FromBool(true);
                    nitroRelease |= e.eventID == engine::EventTriggerType::PointerUp &&
                                    call.argument == engine::CallArgument::FromBool(false);
                }
    EXPECT_TRUE(nitroPress && nitroRelease) << "no nitro control sends TriggerNitro(true) on press and (false) on release";

    auto* slowmo = page->slowmoBtn->GetComponent<Button>();
    ASSERT_NE(slowmo, nullptr) << "slowmoBtn is not a button";
    // Exactly one binding, because a toggle sent twice by one click would cancel itself. It is
    // fatal since element 0 is read next.
    ASSERT_EQ(slowmo->onClick.persistentCalls.size(), 1u);
    EXPECT_EQ(slowmo->onClick.persistentCalls[0].method.name(), "TriggerSlowMo");
    // The camera makes the same button non-interactive while slow motion runs.
    EXPECT_EQ(cam->sloMoButton.Get(), slowmo);
    // Its meter hides with it (multi mode hides the button).
    ASSERT_NE(page->slowmoBar.Get(), nullptr);
    EXPECT_TRUE(IsBelow(page->slowmoBar->gameObject(), page->slowmoBtn.Get()));
}

TEST_F(GameSceneTest, ChaseCameraHasItsViewsAndItsStateMachine) {
    auto* cam = Only<game::FollowPlayer>();
    ASSERT_NE(cam, nullptr);
    GameObject* go = cam->gameObject();
    EXPECT_EQ(go->tag(), "MainCamera");
    EXPECT_NE(go->GetComponent<game::FiniteStateMachine>(), nullptr);
    // The handlers are looked for on the camera's own object, the one that also carries the state
    // machine, because Handles does not search parents or children.
    EXPECT_TRUE(Handles(go, "OnFollowCharaEnter"));
    EXPECT_TRUE(Handles(go, "OnFollowCharaExec"));
    ASSERT_NE(cam->thisCam.Get(), nullptr);
    EXPECT_EQ(cam->thisCam->gameObject(), go);
    EXPECT_NE(cam->cameraSwitchBtn.Get(), nullptr);
    // The three chase framings, the bumper and cockpit views on the car, and the far chase.
    ASSERT_EQ(cam->camModes.size(), 6u);
    // Puts the six modes and the slow motion view into one list so that the same checks cover
    // both. The slow motion view lands at index 6. The pointers lead into the camera's own data
    // and stay valid because nothing here changes that list.
    std::vector<const game::CamMode*> modes;
    for (const auto& m : cam->camModes) modes.push_back(&m);
    modes.push_back(&cam->camSlowMo);
    for (size_t i = 0; i < modes.size(); ++i) {
        const game::CamMode& m = *modes[i];
        const std::string which = i < 6 ? "camModes/" + std::to_string(i) : std::string("camSlowMo");
        // Index 3 is the bumper view and 4 the cockpit, the only ones fixed to the car, and only 4
        // shows the dashboard. The order of the modes is therefore part of what is checked:
        // inserting a view in the middle shifts these numbers.
        const bool onCar = i == 3 || i == 4;
        EXPECT_EQ(m.onCar, onCar) << which;
        EXPECT_EQ(m.dashboard, i == 4) << which;
        if (onCar) {
            // Inside the car's length, at the height of its bonnet or its driver's eyes.
            EXPECT_LT(std::fabs(m.source.z), 3.0f) << which;
            EXPECT_GT(m.source.y, 0.3f) << which;
            EXPECT_LT(m.source.y, 1.6f) << which;
        } else {
            // Behind and above the car.
            EXPECT_LT(m.source.z, 0.0f) << which;
            EXPECT_GT(m.source.y, 0.5f) << which;
        }
        // The target must lie more than 5 units further forward than the camera. A camera at z =
        // -6 needs a target beyond z = -1, and one at z = 1 needs a target beyond z = 6.
        EXPECT_GT(m.target.z, m.source.z + 5.0f) << which << " looks ahead";
        EXPECT_GT(m.foV, 20.0f) << which;
        EXPECT_LT(m.foV, 100.0f) << which;
    }
    // The cockpit's dashboard rides on the camera, hidden until its view is chosen, and every
    // segment of its three digits and its needle are there.
    GameObject* board = cam->dashboard.Get();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(IsBelow(board, go));
    EXPECT_FALSE(board->activeSelf());
    const auto* speedometer = board->GetComponent<game::CockpitDashboard>();
    ASSERT_NE(speedometer, nullptr);
    // The list is flat, one entry per segment per digit, so its length has to be the product of
    // the two constants. A shorter or longer list would not line up with the digits.
    ASSERT_EQ(speedometer->segments.size(), static_cast<size_t>(game::CockpitDashboard::DIGITS * game::CockpitDashboard::SEGMENTS));
    // Collects the renderers so that their number can be compared with the list. A segment wired
    // twice makes the set smaller than the list, which the null checks alone would not show.
    std::set<const engine::MeshRenderer*> distinct;
    for (const auto& segment : speedometer->segments) {
        ASSERT_NE(segment.Get(), nullptr);
        EXPECT_TRUE(IsBelow(segment->gameObject(), board));
        EXPECT_NE(segment->mesh(), nullptr) << PathOf(segment->gameObject());
        distinct.insert(segment.Get());
    }
    EXPECT_EQ(distinct.size(), speedometer->segments.size());
    ASSERT_NE(speedometer->needle.Get(), nullptr);
    EXPECT_TRUE(IsBelow(speedometer->needle->gameObject(), board));
    // The race camera draws over the menu camera.
    for (const auto* other : All<engine::Camera>())
        if (other != cam->thisCam.Get()) {
            // Strictly less, so a camera with the same depth fails too: a tie would not settle
            // which of the two is drawn on top.
            EXPECT_LT(other->depth, cam->thisCam->depth) << PathOf(other->gameObject());
        }
}

TEST_F(GameSceneTest, ResultRowsAreTheFiveInOrderAndActive) {
    auto* res = Only<game::GameOverPage>();
    ASSERT_NE(res, nullptr);
    ASSERT_NE(res->gameOverItemsParent.Get(), nullptr);
    EXPECT_NE(res->saveMePanel.Get(), nullptr);
    EXPECT_NE(res->gameOverPanel.Get(), nullptr);
    EXPECT_NE(res->saveMeBtn.Get(), nullptr);
    EXPECT_NE(res->totalCurrencyWonText.Get(), nullptr);
    EXPECT_NE(res->garage.Get(), nullptr);
    EXPECT_NE(res->MainCamera.Get(), nullptr);
    EXPECT_NE(res->inGamePage.Get(), nullptr);
    EXPECT_FALSE(res->gameObject()->activeSelf()) << "the results page opens when a run ends";

    // The expected order of the rows. Titles are compared by position, so moving a row in the
    // scene fails even if all five texts are still there.
    const char* const titles[] = {"Distance", "Overtakes", "High Speed", "Coins Collected", "Wrong Lane"};
    const auto& rows = res->gameOverItemsParent->Children();
    // Fatal because the row index is also used on the title table, which has five entries. With
    // six rows the last lookup would run past its end.
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        GameObject* row = rows[i]->gameObject();
        EXPECT_TRUE(row->activeSelf()) << "row " << i << " must be active when the page is created";
        auto* item = row->GetComponent<game::GameOverItem>();
        ASSERT_NE(item, nullptr) << "row " << i;
        ASSERT_NE(item->titleItem.Get(), nullptr) << "row " << i;
        EXPECT_NE(item->ItemCountText.Get(), nullptr) << "row " << i;
        EXPECT_NE(item->currencyCountText.Get(), nullptr) << "row " << i;
        EXPECT_EQ(item->titleItem->text(), titles[i]) << "row " << i;
        // Two fields sharing one text component would pass the null checks, yet the amount would
        // overwrite the title.
        EXPECT_NE(item->titleItem.Get(), item->currencyCountText.Get());
    }
    // The five rows above are direct children of the parent, so a higher total in the scene means
    // a result item has been left somewhere else.
    EXPECT_EQ(All<game::GameOverItem>().size(), 5u);
}

float Interval(const game::SpawnableObjectClass& row) {
    // Starts from the first distance and adds the full change towards the last one. With a start
    // of 100 and an end of 60 this is 100 + (60 - 100) = 60, so the limits in the next test apply
    // to the end value of each row.
    return row.startMinSpawnDistance + (row.endMinSpawnDistance - row.startMinSpawnDistance);
}

TEST_F(GameSceneTest, SpawnTableHasTheThreeRowsAndTheTimeTrialRow) {
    auto* spawner = Only<game::SpawnManager>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->objectsToSpawn.size(), 3u);
    // A multiset keeps repeats, so two traffic rows and no coin row cannot pass for the right
    // three. It also sorts, which leaves the order of the rows in the scene free.
    std::multiset<ObjectType> types;
    for (const auto& row : spawner->objectsToSpawn) {
        types.insert(row.type);
        // The value -1 marks a row that has no next distance yet. Any other value saved in the
        // scene would make the row look as if it had already been scheduled.
        EXPECT_EQ(row.newObjectDistance, -1.0f) << "a row starts unscheduled";
        EXPECT_GT(Interval(row), 15.0f) << static_cast<int>(row.type);
    }
    EXPECT_EQ(types, (std::multiset<ObjectType>{ObjectType::BonusCoin, ObjectType::Checkpoint,
                                                 ObjectType::TrafficVehicle}));
    EXPECT_EQ(spawner->roadSheetSpawn.type, ObjectType::RoadTimerSheet);
    EXPECT_EQ(spawner->roadSheetSpawn.newObjectDistance, -1.0f);
    EXPECT_GT(Interval(spawner->roadSheetSpawn), 100.0f);

    for (const auto& row : spawner->objectsToSpawn) {
        const float d = Interval(row);
        switch (row.type) {
            case ObjectType::TrafficVehicle:
                EXPECT_GE(d, 60.0f);
                EXPECT_LE(d, 90.0f);
                // Held back rather than dropped when the spacing rule says no.
                EXPECT_TRUE(row.alwaysSpawn);
                break;
            case ObjectType::BonusCoin:
                EXPECT_GE(d, 150.0f);
                EXPECT_LE(d, 250.0f);
                EXPECT_FALSE(row.alwaysSpawn) << "an always-spawn coin row would block traffic";
                break;
            default:
                break;
        }
    }
    // The checkpoint row takes the spawner's interval; a time trial starts with 70 s, and the first
    // checkpoint has to be reachable well within it even at an average of 37.5 m/s.
    EXPECT_GT(spawner->checkpointDistance, 500);
    EXPECT_LE(spawner->checkpointDistance, static_cast<int32_t>(70 * 37.5));
}

// Every type the race takes from the pools (the spawner's rows, the effects, the rival) has a
// row with templates that do what the race sends them.
TEST_F(GameSceneTest, PoolTableServesEveryTypeTheRaceRequests) {
    auto* pools = Only<ObjectsPool>();
    ASSERT_NE(pools, nullptr);
    // A lookup table with the type's number as index and one slot per type. A slot that stays null
    // means the scene has no pool row for that type. The pointers lead into the pool list, which
    // this test leaves unchanged.
    std::vector<const ObjectsPool::PoolData*> byType(static_cast<size_t>(ObjectType::Count), nullptr);
    for (size_t i = 0; i < pools->poolList.size(); ++i) {
        const auto& row = pools->poolList[i];
        const auto t = static_cast<size_t>(row.objType);
        // Has to come before the slot is touched, since a type at or beyond Count would index past
        // the end of the table.
        ASSERT_LT(t, byType.size()) << "poolList/" << i;
        EXPECT_EQ(byType[t], nullptr) << "poolList/" << i << ": a type may have one row only";
        byType[t] = &row;
        EXPECT_GE(row.quantity, 1) << "poolList/" << i;
        ASSERT_FALSE(row.obj_Prefab.empty()) << "poolList/" << i;
        for (size_t j = 0; j < row.obj_Prefab.size(); ++j)
            EXPECT_NE(row.obj_Prefab[j].Get(), nullptr) << "poolList/" << i << "/obj_Prefab/" << j;
    }
    // The quantity applies to each template, so the pool's size is the product of both. A quantity
    // of 5 with two templates gives 10 objects, just enough for the coin lines below. A type
    // without a row counts as 0.
    auto size = [&](ObjectType t) {
        const auto* row = byType[static_cast<size_t>(t)];
        return row ? row->quantity * static_cast<int32_t>(row->obj_Prefab.size()) : 0;
    };
    // The message each placed object must answer, by type.
    struct Case {
        ObjectType type;
        // Null means there is no message to look for on the templates. The row and its size are
        // still checked.
        const char* message;
        int32_t atLeast;  // objects alive at once in a normal run
    };
    const Case cases[] = {
        {ObjectType::BonusCoin, "ResetBonus", 10},         // two lines of five ahead of the car
        {ObjectType::PickupCoins, "Spawn", 2},            // the effect of a collected coin
        {ObjectType::Smoke, nullptr, 2},                  // EffectActivity is added by the pool
        {ObjectType::Sparks, nullptr, 2},
        {ObjectType::SideCollision, "Spawn", 1},
        {ObjectType::Checkpoint, nullptr, 1},
        {ObjectType::TrafficVehicle, "OnReset", 8},       // four at the start plus one per interval
        {ObjectType::MultModeCar, nullptr, 1},
        {ObjectType::RoadTimerSheet, "ResetSheet", 1},
    };
    for (const Case& c : cases) {
        const auto* row = byType[static_cast<size_t>(c.type)];
        // Fatal because the templates are read through the row just below.
        ASSERT_NE(row, nullptr) << "no pool row for type " << static_cast<int>(c.type);
        EXPECT_GE(size(c.type), c.atLeast) << "type " << static_cast<int>(c.type);
        // A type without a message is done once its row and size have been checked.
        if (!c.message) continue;
        for (size_t j = 0; j < row->obj_Prefab.size(); ++j)
            if (const GameObject* t = row->obj_Prefab[j].Get()) {
                EXPECT_TRUE(Handles(t, c.message)) << t->name() << " (type " << static_cast<int>(c.type)
                                                  << ") does not handle " << c.message;
            }
    }
    // The traffic slot can be dereferenced without a check: traffic is one of the cases above, and
    // a missing row would have ended the test there.
    for (const auto& tmpl : byType[static_cast<size_t>(ObjectType::TrafficVehicle)]->obj_Prefab)
        if (tmpl) {
            EXPECT_NE(tmpl->GetComponent<game::OpponentMovement>(), nullptr) << tmpl->name();
        }
    auto* spawner = Only<game::SpawnManager>();
    ASSERT_NE(spawner, nullptr);
    // A copy, so that the time trial row can be added to the list and checked along with the
    // others without altering the spawner held in the scene.
    std::vector<game::SpawnableObjectClass> placed = spawner->objectsToSpawn;
    placed.push_back(spawner->roadSheetSpawn);
    for (const auto& row : placed) {
        const auto* pool = byType[static_cast<size_t>(row.type)];
        ASSERT_NE(pool, nullptr) << "the spawner asks for type " << static_cast<int>(row.type);
        // The spawner's removal pass only returns objects with a rigid body to their pool; one
        // without would stay on the road behind the car and the pool would grow mid-race.
        for (const auto& tmpl : pool->obj_Prefab) {
            if (tmpl) {
                EXPECT_NE(tmpl->GetComponent<engine::Rigidbody>(), nullptr)
                    << tmpl->name() << " (type " << static_cast<int>(row.type) << ") is never recycled";
            }
        }
    }
}

// Every binding of every button, hold control, drop-down and switch in the scene reaches a
// component that handles it: a wrong name would only be found by pressing it.
TEST_F(GameSceneTest, EveryUiBindingReachesAHandler) {
    // Counts the bindings looked at. Loops over empty lists would pass without checking anything,
    // so the total is tested at the end.
    int calls = 0;
    // The ASSERT inside the lambda returns from the lambda only. A binding without a target
    // therefore ends the check of that one control's list, and the remaining controls are still
    // visited.
    auto check = [&](const GameObject* owner, const std::vector<PersistentCall>& list, const char* event) {
        for (const PersistentCall& call : list) {
            ++calls;
            // Made before the checks so that each failure names the control, the event and the
            // method, as in "Canvas/Menu/Play onClick OnPlay".
            const std::string where = PathOf(owner) + " " + event + " " + call.method.name();
            ASSERT_NE(call.target.Get(), nullptr) << where << ": no target";
            EXPECT_FALSE(call.method.empty()) << where;
            EXPECT_TRUE(Handles(call.target.Get(), call.method.name()))
                << where << ": nothing on " << PathOf(call.target.Get()) << " handles it";
        }
    };
    for (auto* b : All<Button>()) check(b->gameObject(), b->onClick.persistentCalls, "onClick");
    for (auto* t : All<engine::EventTrigger>())
        for (const auto& e : t->triggers) check(t->gameObject(), e.callback.persistentCalls, "trigger");
    for (auto* d : All<engine::Dropdown>()) check(d->gameObject(), d->onValueChanged.persistentCalls, "onValueChanged");
    for (auto* t : All<engine::Toggle>()) check(t->gameObject(), t->onValueChanged.persistentCalls, "onValueChanged");
    for (auto* s : All<engine::Slider>()) check(s->gameObject(), s->onValueChanged.persistentCalls, "onValueChanged");
    EXPECT_GT(calls, 20);
    // Every button but the pause button (the page listens to it itself) does something.
    auto* page = Only<game::InGameUIPage>();
    // If the page is missing, Only has already reported it, and the condition then lets every
    // button through to the check instead of going through a null pointer.
    for (auto* b : All<Button>())
        if (!page || b != page->pauseButton.Get()) {
            EXPECT_FALSE(b->onClick.persistentCalls.empty()) << PathOf(b->gameObject()) << " does nothing";
        }
}

TEST_F(GameSceneTest, PausePopupHoldsTheOptionsAndTheRaceButtons) {
    auto* pm = Only<game::PopupsMan>();
    ASSERT_NE(pm, nullptr);
    // Fatal because element 0 is used further down as the pop-up that must contain the race
    // buttons.
    ASSERT_EQ(pm->popups.size(), 2u);
    for (const auto& p : pm->popups) {
        ASSERT_NE(p.Get(), nullptr);
        EXPECT_TRUE(IsBelow(p.Get(), pm->gameObject()));
    }
    ASSERT_FALSE(pm->gamePauseBtns.empty());
    // Each action is stored as its method name and its argument written out, so resuming and
    // quitting, which share one method, stay apart. Two buttons doing the same thing count once.
    std::set<std::string> actions;
    for (const auto& b : pm->gamePauseBtns) {
        ASSERT_NE(b.Get(), nullptr);
        EXPECT_TRUE(IsBelow(b.Get(), pm->popups[0].Get())) << "the race buttons belong to pop-up 0";
        // Searches below each listed object as well, inactive ones included, since the pop-up is
        // closed when the scene starts.
        for (auto* button : b->GetComponentsInChildren<Button>(true))
            for (const auto& call : button->onClick.persistentCalls)
                actions.insert(call.method.name() + "(" + engine::FieldTraits<engine::CallArgument>::Describe(call.argument) + ")");
    }
    // The size and the three lookups below belong together: three different actions in total, and
    // each expected one present, leave no room for a fourth.
    EXPECT_EQ(actions.size(), 3u) << "resume, home and quit";
    // The empty braces stand for a binding without an argument. Describe is used on both sides, so
    // the test does not depend on how arguments are written out.
    EXPECT_TRUE(actions.count("OnClickHome(" + engine::FieldTraits<engine::CallArgument>::Describe({}) + ")"));
    EXPECT_TRUE(actions.count("OnClickQuitResume(" +
                              engine::FieldTraits<engine::CallArgument>::Describe(engine::CallArgument::FromBool(true)) + ")"));
    EXPECT_TRUE(actions.count("OnClickQuitResume(" +
                              engine::FieldTraits<engine::CallArgument>::Describe(engine::CallArgument::FromBool(false)) + ")"));
    // Choices by index: input modes 0..2 and quality 0..2.
    ASSERT_NE(pm->controlDropDown.Get(), nullptr);
    ASSERT_NE(pm->qualityDropDown.Get(), nullptr);
    // The number of options is tied to the meaning of the index. A fourth control option would
    // select an input mode for which the in-race page has no group, since its list holds three.
    EXPECT_EQ(pm->controlDropDown->options.size(), 3u);
    EXPECT_EQ(pm->qualityDropDown->options.size(), 3u);
    for (auto* d : {pm->controlDropDown.Get(), pm->qualityDropDown.Get()})
        for (const auto& call : d->onValueChanged.persistentCalls)
            EXPECT_FALSE(call.argument.hasValue()) << PathOf(d->gameObject()) << " must pass the chosen index on";
}

TEST_F(GameSceneTest, CanvasScalesFromTheReferenceResolution) {
    // Only root canvases are gathered, so nested ones inside the interface are allowed and do not
    // affect the count.
    std::vector<engine::Canvas*> roots;
    for (auto* c : All<engine::Canvas>())
        if (c->isRootCanvas()) roots.push_back(c);
    // Fatal because everything below reads the first entry. A second root canvas would also need
    // scaling settings of its own, which the checks below would not look at.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->uiScaleMode, engine::CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(roots[0]->referenceResolution.x, 1280.0f);
    EXPECT_EQ(roots[0]->referenceResolution.y, 720.0f);
    // Everything drawn lies below the canvas.
    for (auto* g : All<engine::Graphic>())
        EXPECT_TRUE(IsBelow(g->gameObject(), roots[0]->gameObject())) << PathOf(g->gameObject());
}

}  // namespace
