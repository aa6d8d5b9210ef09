/*
 * Assembles a small race scene and brings it to the point where a car is racing. The constructor
 * installs audio and physics and clears the state that outlives a test, Build wires up the
 * objects, and StartRun walks the race controller through its states. StartRun works on the
 * display, the controller and the car template that Build made, so Build has to come first.
 * Several objects are kept inactive while their fields are filled, so that they come alive with
 * their references in place.
 */
#include "GamePlayFixture.h"

#include "engine/core/Reflect.h"
#include "game/foundation/GameMessages.h"

namespace gameplay_test {

// The probe hears just the four messages bound here. Recording another one takes a method in
// MessageProbe and a line in this list.
TR_REGISTER_TYPE(MessageProbe, engine::MonoBehaviour) {
    t.Handler<&MessageProbe::OnGameover>(game::msg::OnGameover);
    t.Handler<&MessageProbe::OnStartGame>(game::msg::OnStartGame);
    t.Handler<&MessageProbe::OnChangePlayerCar>(game::msg::OnChangePlayerCar);
    t.Handler<&MessageProbe::PlayerIsResurrected>(game::msg::PlayerIsResurrected);
}

using engine::GameObject;

GamePlayTest::GamePlayTest() {
    engine::AudioSystem::Install(runtime());
    physics = std::make_unique<engine::PhysicsWorld>(runtime());
    // The preferences, the profile, multGameMode and the probe's list belong to the process and
    // not to the fixture, so values of an earlier test would otherwise show up in this one.
    engine::PlayerPrefs::DeleteAll();
    game::PlayerDataPersistant::ResetInstance();
    game::MultiModeUI::multGameMode = 0;
    MessageProbe::heard.clear();
}

GamePlayTest::~GamePlayTest() {
    engine::PlayerPrefs::DeleteAll();
    game::PlayerDataPersistant::ResetInstance();
}

GameObject* GamePlayTest::MakeCarTemplate(const std::string& name) {
    GameObject* car = MakeTemplate(name);
    car->SetActive(true);  // active in the library: its copies come alive
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    car->AddComponent<engine::BoxCollider>();
    car->AddComponent<game::PlayerMovement>();
    car->AddComponent<game::EndlessPlayer>();
    return car;
}

void GamePlayTest::Build(game::GameMode mode) {
    Make("Time")->AddComponent<game::TimeManager>();
    GameObject* coreObject = Make("Core");
    // Inactive until gameMode is set, so that whatever the core does on waking already sees the
    // mode of the test.
    coreObject->SetActive(false);
    core = coreObject->AddComponent<game::GameCore>();
    core->gameMode = mode;
    coreObject->SetActive(true);

    level = Make("Level");
    // The sound manager, the spawner and the race controller hang below this root and stay asleep
    // with it until the end of Build.
    level->SetActive(false);
    level->AddComponent<game::LevelManager>();
    level->AddComponent<MessageProbe>();

    GameObject* soundObject = Make("Sound", level);
    sound = soundObject->AddComponent<game::SoundManager>();
    // _clips owns the clips and the sound manager gets plain pointers. Growth of the vector moves
    // the unique_ptrs, not the clips, so the pointers stay valid as long as the fixture lives.
    _clips.push_back(engine::AudioClip::Create("ticks", 5000, 1, 1000));
    sound->timeOutClip = _clips.back().get();
    _clips.push_back(engine::AudioClip::Create("race", 4000, 1, 1000));
    sound->ingameMusic = _clips.back().get();
    _clips.push_back(engine::AudioClip::Create("click", 100, 1, 1000));
    sound->click = _clips.back().get();

    spawner = Make("Spawner", level)->AddComponent<game::SpawnManager>();

    carTemplate = MakeCarTemplate("DefaultCar");
    selectedTemplate = MakeCarTemplate("SelectedCar");
    core->selectedCar = selectedTemplate;

    GameObject* cameraObject = Make("Camera");
    cameraObject->SetActive(false);
    camera = cameraObject->AddComponent<game::FollowPlayer>();
    sloMoButton = Make("SloMo")->AddComponent<engine::Button>();
    camera->sloMoButton = sloMoButton;

    GameObject* gameplayObject = Make("GamePlay", level);
    gamePlay = gameplayObject->AddComponent<game::GamePlay>();
    gamePlay->car1 = carTemplate;
    gamePlay->spawnManager = spawner;
    gamePlay->MainCamera = camera;

    GameObject* uiObject = Make("UI");
    uiObject->SetActive(false);
    ui = uiObject->AddComponent<game::UIManager>();
    GameObject* pageObject = Make("InGame", uiObject);
    // The page and the starter are inactive in their own right, so activating the UI root below
    // does not open them.
    pageObject->SetActive(false);
    page = pageObject->AddComponent<game::InGameUIPage>();
    page->nitroBarIndicator = Make("NitroBar", uiObject)->AddComponent<engine::Image>();
    page->slowmoBar = Make("SlowmoBar", uiObject)->AddComponent<engine::Image>();
    page->pauseButton = Make("Pause", uiObject)->AddComponent<engine::Button>();
    GameObject* starterObject = Make("Starter", uiObject);
    starterObject->SetActive(false);
    starter = starterObject->AddComponent<game::GameInitializer>();
    ui->inGamePage = page;
    ui->gameInitializer = starter;
    uiObject->SetActive(true);

    // Woken last, when the core, the camera and the UI exist. The one frame lets the controller
    // start and park its default car.
    level->SetActive(true);
    Frames(1);
}

void GamePlayTest::StartRun() {
    ui->ShowPage(game::UIScreens::PlayModeScreen);
    // The controller is already in Start after Build, and a change to the current state does
    // nothing. Going to Racing first makes the next change a real entry into Start.
    gamePlay->ChangeState(game::GamePlay::GameplayStates::Racing);
    gamePlay->ChangeState(game::GamePlay::GameplayStates::Start);
    // Made after the entry into Start and from the selected template, so the run drives another
    // car than the default made from car1.
    gamePlay->CreatePlayerCarByRef(selectedTemplate);
    gamePlay->ChangeState(game::GamePlay::GameplayStates::ReadyToRace);
    gamePlay->ChangeState(game::GamePlay::GameplayStates::Racing);
    gamePlay->RaceStarted();
}

}  // namespace gameplay_test
