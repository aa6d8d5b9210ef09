/*
 * Builds, from code, a complete race display scene for tests to share. The constructor clears
 * saved state, creates the managers, car, camera and pop-ups, and then has BuildPage and
 * BuildResults fill in the display and its results rows. Objects that hold many references stay
 * inactive until those references are set. A test then calls OpenDisplay for a mode and Go to put
 * the race into its running state, moves the car with SetSpeed, and reads labels through TextOf.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GameOverItem.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/MiniTimeTrialTimer.h"
#include "game/race/MiniTimer.h"
#include "game/race/PlayGameCenterManager.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace displaytest {

using namespace engine;
using game::GameMode;
using States = game::GamePlay::GameplayStates;

// Length of one frame in seconds at 60 frames per second, for turning frame counts into times: 30
// frames are 0.5 s.
constexpr float FRAME = 1.0f / 60.0f;

// The in-race display as the game scene lays it out, with the managers it talks to: time, game
// core, race controller with an inert car (its controller is switched off so that tests set its
// speed and distance), chase camera, screen manager, pop-ups and the results page with its rows.
class DisplayTest : public testsupport::HeadlessTest {
protected:
    // The order matters: saved state is cleared before any manager exists, the car exists before
    // the race controller takes it as its player, and the screen manager is switched on last.
    DisplayTest() {
        // Preferences and these two singletons are not part of the scene, so values left by an
        // earlier test would otherwise carry over into this one.
        PlayerPrefs::DeleteAll();
        game::PlayerDataPersistant::ResetInstance();
        game::PlayGameCenterManager::ResetInstance();

        time = Make("Time")->AddComponent<game::TimeManager>();
        core = Make("Core")->AddComponent<game::GameCore>();

        car = Make("Player");
        car->SetTag("Player");
        body = car->AddComponent<Rigidbody>();
        // Without this, gravity would add a growing downward velocity to the speed a test sets.
        body->SetUseGravity(false);
        movement = car->AddComponent<game::PlayerMovement>();
        movement->SetEnabled(false);

        race = Make("Race")->AddComponent<game::GamePlay>();
        race->player = movement;
        raceCamera = Make("RaceCamera");
        camera = raceCamera->AddComponent<game::FollowPlayer>();
        race->MainCamera = camera;

        GameObject* uiObject = Make("UI");
        // Kept inactive while the hearts, sprites, pop-ups and page are assigned below, so that
        // the manager first becomes active with its references in place.
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<game::UIManager>();
        topBar = Make("TopBar");
        ui->topBar = topBar;
        for (int i = 0; i < 3; ++i) {
            auto* heart = Make("Heart" + std::to_string(i))->AddComponent<Image>();
            // The hearts start with the "off" sprite, so a test that finds heartOn knows that the
            // code under test has put it there.
            heart->sprite = &heartOff;
            ui->lifes.emplace_back(heart);
        }
        ui->heartOn = &heartOn;
        ui->heartOff = &heartOff;

        GameObject* popupsObject = Make("Popups");
        popups = popupsObject->AddComponent<game::PopupsMan>();
        pausePopup = Make("PausePopup", popupsObject);
        purchasePopup = Make("PurchasePopup", popupsObject);
        // The order gives the indexes: 0 is the pause pop-up, 1 the purchase pop-up.
        popups->popups = {pausePopup, purchasePopup};
        ui->popupsMan = popups;

        // Must come before the next line, because page is null until BuildPage has run.
        BuildPage();
        ui->inGamePage = page;
        uiObject->SetActive(true);
        Frames(1);  // the screen manager opens the landing menu, which hides the display
    }

    // The time scale is global, so a test that ends in slow motion or with time stopped would hand
    // that on to the next one. Preferences are wiped here as well as in the constructor, so
    // nothing a test saved remains.
    ~DisplayTest() override {
        Time::SetTimeScale(1.0f);
        PlayerPrefs::DeleteAll();
    }

    Text* AddText(const std::string& name, GameObject* parent) { return Make(name, parent)->AddComponent<Text>(); }

    // Builds the display under an inactive HUD object, so its parts can be added and linked in
    // steps before the page is first shown. Each timer needs its own object, because the page
    // shows and hides the object, not the timer.
    void BuildPage() {
        hud = Make("HUD");
        hud->SetActive(false);
        page = hud->AddComponent<game::InGameUIPage>();
        page->coinsText = AddText("Coins", hud);
        page->speedText = AddText("Speed", hud);
        page->meterText = AddText("Meters", hud);
        page->timeText = AddText("Time", hud);
        page->highSpeedObj = Make("HighSpeed", hud);
        highSpeedTimer = page->highSpeedObj->AddComponent<game::MiniTimer>();
        // This flag tells the two timers of the same type apart; the wrong-lane timer below keeps
        // the default.
        highSpeedTimer->highSpeed = true;
        highSpeedTimer->timerText = AddText("HighSpeedSeconds", page->highSpeedObj.Get());
        // Switched off by its own flag, so it stays hidden when the HUD is shown. The wrong-lane
        // object below is not switched off here and is hidden at first just through the inactive
        // HUD.
        page->highSpeedObj->SetActive(false);
        page->wrongLaneObj = Make("WrongLane", hud);
        wrongLaneTimer = page->wrongLaneObj->AddComponent<game::MiniTimer>();
        wrongLaneTimer->timerText = AddText("WrongLaneSeconds", page->wrongLaneObj.Get());
        page->coinsBg = Make("CoinsBg", hud);
        page->timerObj = Make("TimerGroup", hud);
        page->slowmoBtn = Make("SlowMo", hud);
        page->quitSureObj = Make("QuitSure", hud);
        page->quitBtn = Make("Quit", hud);
        pauseButton = Make("Pause", hud)->AddComponent<Button>();
        page->pauseButton = pauseButton;
        GameObject* sheet = Make("TimerSheet", hud);
        sheetImage = sheet->AddComponent<Image>();
        sheetTimer = sheet->AddComponent<game::MiniTimeTrialTimer>();
        sheetTimer->img = sheetImage;
        page->timerSheetObj = sheetTimer;
        page->nitroBarIndicator = Make("NitroBar", hud)->AddComponent<Image>();
        page->slowmoBar = Make("SlowMoBar", hud)->AddComponent<Image>();
        // These panels are not children of the HUD, so their active state does not depend on
        // whether the HUD is shown.
        page->GamePlayPanel = Make("GamePlayPanel");
        page->LandingPage = Make("Landing");
        page->garage = Make("Garage");
        page->garageUi = Make("GarageUi");
        page->Popus = Make("PopupsRoot");
        page->MainCamera = Make("MenuCamera");
        // Comes last because the results page reuses the HUD, garage and menu camera made above.
        BuildResults();
    }

    // Builds the results page as an inactive child of the HUD: it needs both its own flag and the
    // HUD's to be on before it is visible.
    void BuildResults() {
        resultsObject = Make("Results", hud);
        resultsObject->SetActive(false);
        results = resultsObject->AddComponent<game::GameOverPage>();
        page->gameOverPage = results;
        results->saveMePanel = Make("SaveMe", resultsObject);
        results->gameOverPanel = Make("GameOverPanel", resultsObject);
        GameObject* rowsParent = Make("Rows", results->gameOverPanel.Get());
        results->gameOverItemsParent = rowsParent->transform();
        // Row i is the object "Row<i>" under the rows parent and also rows[i], so a test can
        // address a results line by its index.
        for (int i = 0; i < game::GameOverItem::ROW_COUNT; ++i) {
            GameObject* rowObject = Make("Row" + std::to_string(i), rowsParent);
            auto* row = rowObject->AddComponent<game::GameOverItem>();
            row->titleItem = AddText("Title", rowObject);
            row->ItemCountText = AddText("Count", rowObject);
            row->currencyCountText = AddText("Reward", rowObject);
            rows.push_back(row);
        }
        results->totalCurrencyWonText = AddText("Total", results->gameOverPanel.Get());
        results->garage = page->garage;
        results->MainCamera = page->MainCamera;
        // The results page gets the HUD object here, not the InGameUIPage component on it.
        results->inGamePage = hud;
    }

    // Opens the display for a run of this mode, as the race starter does.
    void OpenDisplay(GameMode mode = GameMode::Single) {
        // Set before the page is shown, so that code running while it opens already sees the new
        // mode.
        core->gameMode = mode;
        ui->ShowPage(game::UIScreens::PlayModeScreen);
    }

    // The race running after "go".
    void Go() {
        // The state is changed first, then both started flags and the pause button are set by
        // hand, so a test reaches a running race at once without playing the start sequence.
        race->ChangeState(States::Racing);
        race->GamePlayStarted = true;
        race->wasGamePlayStarted = true;
        pauseButton->SetInteractable(true);
    }

    // The clock a test can pause or read, looked up afresh on each call.
    game::TimeSource* Master() const { return time->MasterSource(); }
    game::PlayerDataPersistant& Profile() const { return game::PlayerDataPersistant::Instance(); }
    static std::string TextOf(const Handle<Text>& text) { return text ? text->text() : std::string("<none>"); }
    static std::string TextOf(const Text* text) { return text ? text->text() : std::string("<none>"); }
    // Replaces the whole velocity, so sideways and vertical motion become zero: SetSpeed(20) gives
    // (0, 0, 20), which is 72 km/h along the track.
    void SetSpeed(float metersPerSecond) { body->SetVelocity(Vector3(0, 0, metersPerSecond)); }

    // The two sprites are told apart by address, since the images and the screen manager are given
    // pointers to these members.
    Sprite heartOn{"HeartOn"};
    Sprite heartOff{"HeartOff"};
    // The pointers from here on start as null and are filled in the constructor body or the build
    // methods it calls.
    game::TimeManager* time = nullptr;
    game::GameCore* core = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::GamePlay* race = nullptr;
    GameObject* raceCamera = nullptr;
    game::FollowPlayer* camera = nullptr;
    game::UIManager* ui = nullptr;
    GameObject* topBar = nullptr;
    game::PopupsMan* popups = nullptr;
    GameObject* pausePopup = nullptr;
    GameObject* purchasePopup = nullptr;
    GameObject* hud = nullptr;
    game::InGameUIPage* page = nullptr;
    game::MiniTimer* highSpeedTimer = nullptr;
    game::MiniTimer* wrongLaneTimer = nullptr;
    Button* pauseButton = nullptr;
    Image* sheetImage = nullptr;
    game::MiniTimeTrialTimer* sheetTimer = nullptr;
    GameObject* resultsObject = nullptr;
    game::GameOverPage* results = nullptr;
    std::vector<game::GameOverItem*> rows;
};

}  // namespace displaytest
