/*
 * Plays a race through the game's own buttons and records what happened. ChooseRace walks from the
 * landing menu or garage to the race, running a frame after each press so that the interface can
 * react. RaceRunner::Run loads the scene, makes that choice, drives until the results show, may
 * buy continues, closes the results and leaves. The runner advances the game through Frame, which
 * also takes the measurements. A failure or the frame cap sets _stopped, which makes the later
 * steps give up, while Leave still saves the profile and completes the report.
 */
#include "app/RaceRunner.h"
#include "app/RaceTimeLimit.h"
#include "app/ResultsReplay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/ScrollRect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Pool.h"
#include "game/foundation/TimeManager.h"
#include "game/foundation/TimeSource.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIScreens.h"
#include "game/multi/MapPageMult.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/RivalCar.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/Configurations.h"
#include "game/race/RaceChoiceCheck.h"
#include "game/race/GameCore.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/track/EndlessTrackInternal.h"

namespace {

// Null when any link from the UI manager to the page is unset, so callers can ask before the scene
// is ready.
game::GameOverPage* ResultsPage() {
    game::UIManager* ui = game::UIManager::Instance();
    game::InGameUIPage* page = ui ? ui->inGamePage.Get() : nullptr;
    return page ? page->gameOverPage.Get() : nullptr;
}

game::InGameUIPage* Display() {
    game::UIManager* ui = game::UIManager::Instance();
    return ui ? ui->inGamePage.Get() : nullptr;
}

bool Shown(const engine::Handle<engine::GameObject>& object) {
    const engine::GameObject* go = object.Get();
    return go && go->activeInHierarchy();
}

// The rival on the road has passed the finish checkpoint.
bool RivalReached() {
    const game::ObjectsPool* pools = game::ObjectsPool::Instance();
    const game::Pool* pool = pools ? pools->PoolByType(game::ObjectsPool::ObjectType::MultModeCar) : nullptr;
    if (!pool) return false;
    for (const game::Pool::PoolObject& o : pool->Objects()) {
        const engine::GameObject* object = o.Object();
        // Pooled objects marked free are passed over, so a reached flag left on one of them cannot
        // count as a finish.
        const game::RivalCar* rival = object && !o.isFree ? object->GetComponent<game::RivalCar>() : nullptr;
        if (rival && rival->reached) return true;
    }
    return false;
}

// Serves as the wait condition in StartRace: the started flag alone is not enough, since the
// player's car must be set as well.
bool RaceLive() {
    game::GamePlay* gp = game::GamePlay::Instance();
    return gp && gp->GamePlayStarted && gp->player.Get();
}

}  // namespace

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::Health:
            return "health";
        case RunEnd::Time:
            return "time";
        case RunEnd::TimeLimit:
            return "time_limit";
        case RunEnd::FrameLimit:
            return "frame_limit";
        case RunEnd::Finish:
            return "finish";
        // Shares the return below, which also covers a value outside the enumeration.
        case RunEnd::Failed:
            break;
    }
    return "failed";
}

std::optional<game::GameMode> ParseGameMode(std::string_view text) {
    std::string lower;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // text, hence the cast to unsigned char first.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<const char*, game::GameMode> NAMES[] = {
        {"single", game::GameMode::Single},       {"double", game::GameMode::Double},
        {"timetrial", game::GameMode::TimeTrial}, {"freeride", game::GameMode::FreeRide},
        {"multi", game::GameMode::Multi},
    };
    for (const auto& [name, mode] : NAMES)
        if (lower == name || lower == std::to_string(static_cast<int>(mode))) return mode;
    return std::nullopt;
}

const char* GameModeName(game::GameMode mode) {
    switch (mode) {
        case game::GameMode::Single:
            return "Single";
        case game::GameMode::Double:
            return "Double";
        case game::GameMode::TimeTrial:
            return "TimeTrial";
        case game::GameMode::FreeRide:
            return "FreeRide";
        case game::GameMode::Multi:
            return "Multi";
    }
    return "Unknown";
}

namespace {

bool PopupOpen() {
    game::UIManager* ui = game::UIManager::Instance();
    game::PopupsMan* popups = ui ? ui->popupsMan.Get() : nullptr;
    return popups && popups->gameObject()->activeInHierarchy();
}

bool PanelShown(int index) {
    game::UIManager* ui = game::UIManager::Instance();
    game::MorePanels* panels = ui ? ui->morePanels.Get() : nullptr;
    return panels && index < static_cast<int>(panels->screens.size()) &&
           Shown(panels->screens[static_cast<size_t>(index)]);
}

// Ownership is looked up by the car's ID in the profile, not by its position in the car list.
// ChooseRace asks before and after the purchase.
bool CarOwned(const game::CarData& car) {
    return game::PlayerDataPersistant::Instance().GetPlayerData(car.carID()).owned;
}

}  // namespace

namespace {

// A press that fails fills in the problem and runs no frame. One that succeeds is followed by
// exactly one frame, so the caller can look at its effect on return.
bool PressAndFrame(std::string_view method, std::optional<bool> argument, const char* what, std::string& problem,
                   const std::function<void()>& frame) {
    const engine::UiPressResult pressed = autopilot::UiPresser::PressBound(method, argument);
    if (!pressed) {
        problem = std::string(what) + ": " + pressed.problem;
        return false;
    }
    frame();
    return true;
}

// The daily bonus greets a player whose prize of the day is due; collecting it closes it.
bool CollectDailyBonus(std::string& problem, const std::function<void()>& frame) {
    // No such button on screen means no bonus is due, which counts as success. The press is made
    // only when a button was found.
    return autopilot::UiPresser::FindButton("DailyItemClicked").empty() ||
           PressAndFrame("DailyItemClicked", std::nullopt, "the daily bonus's collect", problem, frame);
}

}  // namespace

bool LandingToGarage(std::string& problem, const std::function<void()>& frame, bool multi) {
    // The bonus is collected first, and a failure there skips the menu press. The argument passed
    // to OnClickChooseGame separates the bet race, true, from ordinary play, false.
    return CollectDailyBonus(problem, frame) &&
           PressAndFrame("OnClickChooseGame", multi, multi ? "the landing menu's bet race" : "the landing menu's play",
                         problem, frame);
}

namespace {

// The bet map's card (scrolled into view, as a player drags the list), then the match button.
template <typename Press, typename Visit>
bool ChooseBet(int32_t bet, std::string& problem, Press& press, Visit& visit) {
    visit("bet map");
    // The press that led here has already had its frame, so a map that is still hidden is reported
    // as a failure instead of being waited for.
    if (!PanelShown(game::MorePanels::MULTI_MAP)) {
        problem = "the garage's next did not open the bet map";
        return false;
    }
    game::UIManager* ui = game::UIManager::Instance();
    game::MorePanels* panels = ui ? ui->morePanels.Get() : nullptr;
    engine::GameObject* mapObject = panels ? panels->screens[game::MorePanels::MULTI_MAP].Get() : nullptr;
    game::MapPageMult* map = mapObject ? mapObject->GetComponent<game::MapPageMult>() : nullptr;
    if (!map) {
        problem = "the bet map has no MapPageMult";
        return false;
    }
    if (engine::ScrollRect* list = map->scrollRect.Get()) {
        // The scroll position runs from 0 to 1 over the cards' indices: with 5 cards, bet 2 gives
        // 2 / 4 = 0.5. Counting at least 2 cards keeps the divisor at 1 or more, and the cap at 1
        // holds the position within the list.
        const auto cards = static_cast<float>(std::max<size_t>(map->worldItemList.size(), 2) - 1);
        list->SetHorizontalNormalizedPosition(std::min(1.0f, static_cast<float>(bet) / cards));
    }
    if (!press(autopilot::UiPresser::PressBoundInt("BtnClickedPlayBuy", bet), "bet " + std::to_string(bet))) return false;
    game::MultiModeUI* match = game::MultiModeUI::Current();
    if (!match || !match->gameObject()->activeInHierarchy()) {
        // The press can succeed without opening the match, so the notice decides between two
        // messages: too few coins for the stake, or a screen that did not open for some other
        // reason.
        const bool notice = Shown(map->notEnoughCoins);
        problem = notice ? "bet " + std::to_string(bet) + " stakes " +
                               std::to_string(map->bets()[static_cast<size_t>(bet)].betPrice) + " coins and the profile has " +
                               std::to_string(game::PlayerDataPersistant::Instance().Coins())
                         : "bet " + std::to_string(bet) + " did not open the match screen";
        return false;
    }
    visit("match");
    if (!press(autopilot::UiPresser::PressBound("OnClickMatchRandom"), "the match button")) return false;
    visit("search");
    return true;
}

}  // namespace

// Checks the scene, the world or bet and the car before the first press, so a bad choice leaves
// the interface untouched. Each screen reached is added to screens when that is not null. When
// stopAt names a screen on the way, the function returns true there; an empty stopAt goes on until
// the race is requested. On failure problem holds the reason.
bool ChooseRace(game::GameMode mode, int32_t world, int32_t car, std::string& problem,
                const std::function<void()>& frame, std::vector<std::string>* screens, int32_t bet,
                std::string_view stopAt) {
    game::GamePlay* gp = game::GamePlay::Instance();
    game::GameCore* core = game::GameCore::Instance();
    game::UIManager* ui = game::UIManager::Instance();
    if (!gp || !core || !ui) {
        problem = "the scene holds no race (GamePlay, UIManager and GameCore)";
        return false;
    }
    const bool multi = mode == game::GameMode::Multi;
    game::Configurations& config = game::Configurations::Instance();
    const std::string noWorld = game::MissingWorld(config, world);  // gives an empty list its default world
    const std::string missing = multi ? game::MissingBet(config, bet) : noWorld;
    if (!missing.empty()) {
        problem = (multi ? "--bet " + std::to_string(bet) : "--world " + std::to_string(world)) + ": " + missing;
        return false;
    }
    const auto cars = static_cast<int32_t>(gp->playerCars.size());
    // This range check is also what allows the car list to be indexed by car again further down.
    game::PlayerMovement* controller =
        car >= 0 && car < cars ? gp->playerCars[static_cast<size_t>(car)].car.Get() : nullptr;
    if (!controller) {
        problem = car >= 0 && car < cars
                      ? "car " + std::to_string(car) + " of the car list has no controller"
                      : "--car " + std::to_string(car) + ": the content has cars 0 to " + std::to_string(cars - 1);
        return false;
    }
    auto visit = [screens](const char* screen) {
        if (screens) screens->emplace_back(screen);
    };
    // The button has already been pressed when this runs, because the result is evaluated as its
    // argument. What remains is to turn a failure into a problem that names the step, or to run
    // the frame that lets the press take effect.
    auto press = [&](const engine::UiPressResult& pressed, const std::string& what) {
        if (!pressed) {
            problem = what + ": " + pressed.problem;
            return false;
        }
        frame();
        return true;
    };
    const auto coins = [] { return std::to_string(game::PlayerDataPersistant::Instance().Coins()); };

    // Back from a race the player is in the garage already.
    if (ui->currPage() != game::UIScreens::GarageScreen) {
        visit("landing");
        if (stopAt == "landing") return CollectDailyBonus(problem, frame);
        if (!LandingToGarage(problem, frame, multi)) return false;
    }
    visit("garage");
    // Chosen before the ownership test, since the purchase button carries no car index and acts on
    // the garage's current car.
    if (!press(autopilot::UiPresser::PressBoundInt("MoveLeftRightGarage", car), "choose car " + std::to_string(car)))
        return false;
    if (stopAt == "garage") return true;
    const game::CarData& chosen = gp->playerCars[static_cast<size_t>(car)];
    if (!CarOwned(chosen)) {
        if (!press(autopilot::UiPresser::PressBound("OnClickBuy"), "buy car " + std::to_string(car))) return false;
        // A successful press only means that the button was pressed, so ownership is read again to
        // learn whether the purchase went through.
        if (!CarOwned(chosen)) {
            problem = "car " + std::to_string(car) + " costs " + std::to_string(chosen.cost) +
                      " coins and the profile has " + coins();
            return false;
        }
    }
    if (!press(autopilot::UiPresser::PressBound("OnClickNextScreen"), "the garage's next")) return false;
    if (multi) return ChooseBet(bet, problem, press, visit);
    visit("map");
    if (stopAt == "map") return true;
    // A world bought on the map stays on it for a second tap, as world 2 does.
    for (int tap = 0; tap < 2 && !PanelShown(game::MorePanels::MODE_SCREEN); ++tap) {
        if (!press(autopilot::UiPresser::PressBoundInt("BtnClickedPlayBuy", world), "world " + std::to_string(world)))
            return false;
        // Tested after each tap, so that a second tap is not sent while the pop-up is open. The
        // message gives the world's price beside the coins the profile holds.
        if (PopupOpen()) {
            problem = "world " + std::to_string(world) + " costs " +
                      std::to_string(game::Configurations::Instance().worldInfo[static_cast<size_t>(world)].coinsNeededToUnlock) +
                      " coins and the profile has " + coins();
            return false;
        }
    }
    if (!PanelShown(game::MorePanels::MODE_SCREEN)) {
        problem = "world " + std::to_string(world) + " did not open the mode screen";
        return false;
    }
    visit("mode");
    if (stopAt == "mode") return true;
    return press(autopilot::UiPresser::PressBoundInt("OnClickMode", static_cast<int32_t>(mode)),
                 std::string("the mode ") + GameModeName(mode));
}

// The track draws from a generator of its own, apart from the engine's. Both need the seed for a
// race to be repeatable; seeding one would leave the other's draws to its earlier state.
void SeedRace(uint32_t seed) {
    engine::Random::InitState(seed);
    game::EndlessTrackInternal::SeedRng(seed);
}

RaceRunner::RaceRunner(engine::Runtime& runtime, RaceSettings settings)
    : _runtime(runtime),
      _input(std::make_unique<engine::InputSystem>()),
      _settings(std::move(settings)),
      _driver(_settings.driver) {
    _runtime.AddSystem(_input.get());
    // Taken between frames without growing in the middle of a race.
    if (_settings.hashEvery > 0) _report.hashes.reserve(1 << 14);
    // A physics world that the caller has already made current is used as it is; the runner
    // creates and owns one only when there is none.
    if (!engine::PhysicsWorld::Current()) _physics = std::make_unique<engine::PhysicsWorld>(_runtime);
}

// The runtime holds a plain pointer to the input system, so it is taken out before the owning
// member is destroyed.
RaceRunner::~RaceRunner() { _runtime.RemoveSystem(_input.get()); }

// Three paths meet at Leave. A run led by the player follows recorded or live input for a set
// number of frames; a driven run loops until its results are final; a failed load or start has set
// _stopped and skips both.
RaceReport RaceRunner::Run() {
    if (Load() && StartRace() && _settings.playerFlow) {
        FollowInput();
    } else if (!_stopped) {
        while (DriveUntilResults()) {
            // Only a paid continue goes back to driving. Without an offer, with the allowance used
            // up or with a purchase that did not go through, the results stand and are closed
            // below.
            if (OfferShown() && _report.resurrections < _settings.resurrections && BuyResurrection()) continue;
            break;
        }
        if (!_stopped) CloseResults();
    }
    Leave();
    return _report;
}

void RaceRunner::FollowInput() {
    // Nothing else ends this loop: neither the results page nor the race's time limit is looked at
    // here, so without a positive count it would run forever.
    if (_settings.maxFrames <= 0) {
        Fail("a run led by the player needs its frame count");
        return;
    }
    while (!FrameCapReached()) Frame();
    _stopped = true;
    _report.end = RunEnd::FrameLimit;
    ReadRun();
}

// Returns false so that a caller can report and leave in one statement. The first problem is kept,
// since later ones may merely follow from it.
bool RaceRunner::Fail(std::string problem) {
    _stopped = true;
    _report.end = RunEnd::Failed;
    if (_report.problem.empty()) _report.problem = std::move(problem);
    return false;
}

// A maximum of 0 or less means no cap.
bool RaceRunner::FrameCapReached() const { return _settings.maxFrames > 0 && _report.frames >= _settings.maxFrames; }

template <typename Done>
bool RaceRunner::FramesUntil(Done done, int32_t limit, const char* what) {
    // The condition is tested before each frame, so one that already holds costs none. With a
    // limit of 3 it is tested up to four times around three frames. Reaching the frame cap ends
    // the run as FrameLimit, whereas using up the limit is a failure.
    for (int32_t i = 0; !done(); ++i) {
        if (FrameCapReached()) {
            _stopped = true;
            _report.end = RunEnd::FrameLimit;
            return false;
        }
        if (i >= limit) return Fail(std::string("gave up waiting for ") + what);
        Frame();
    }
    return true;
}

bool RaceRunner::Load() {
    // Simulated time is reported relative to this moment, because the runtime's clock may have
    // been running before the runner took over.
    _clockStart = _runtime.clock().Now();
    // An empty name skips loading and uses the scene that is already there.
    if (!_settings.scene.empty()) {
        const engine::LoadResult loaded = engine::SceneManager::LoadScene(_settings.scene);
        if (!loaded) {
            std::string lines;
            for (const std::string& line : loaded.Lines()) lines += (lines.empty() ? "" : "\n") + line;
            return Fail(lines.empty() ? "scene '" + _settings.scene + "' did not load" : lines);
        }
    }
    // One frame starts the scene's managers.
    Frame();
    if (!game::GamePlay::Instance() || !game::UIManager::Instance() || !game::GameCore::Instance())
        return Fail("the scene holds no race (GamePlay, UIManager and GameCore)");
    ReadProfile();
    // ReadProfile writes the current figures; copying them now fixes the starting point, and later
    // calls overwrite only the current side.
    _report.profileCoinsBefore = _report.profileCoins;
    _report.profileLevelBefore = _report.profileLevel;
    _report.profileProgressBefore = _report.profileProgress;
    _report.bestScoreBefore = _report.bestScore;
    return true;
}

bool RaceRunner::StartRace() {
    if (_stopped) return false;
    std::string problem;
    if (!ChooseRace(_settings.mode, _settings.world, _settings.car, problem, [this] { Frame(); }, &_report.screens,
                    _settings.bet)) {
        // ChooseRace starts a problem with the option's name, such as "--bet 9: ...", when the
        // value itself does not fit the content. Other failures, such as a car without a
        // controller, begin differently and leave this flag false.
        _settingsRejected = problem.rfind("--", 0) == 0;
        return Fail(problem);
    }
    // DriveUntilResults, which enforces the limit for driven runs, is not used when the player
    // leads, so a component in the scene is given the limit instead.
    if (_settings.playerFlow && _settings.windowRaceSeconds > 0.0)
        engine::GameObject::Create("RaceTimeLimit")->AddComponent<RaceTimeLimit>()->seconds = _settings.windowRaceSeconds;
    // Reserved before the race so that the windows never allocate while allocations are counted.
    _report.windows.reserve(static_cast<size_t>(_settings.seconds / RaceReport::WINDOW_SECONDS) + 2);
    if (!FramesUntil(RaceLive, FLOW_TIMEOUT_FRAMES, "the race to start")) return false;
    if (_settings.mode == game::GameMode::Multi) {
        _report.bet.index = _settings.bet;
        if (const game::MultiModeUI* match = game::MultiModeUI::Current())
            if (const auto* bet = match->Bet()) _report.bet.stake = bet->betPrice;
    }
    _report.screens.emplace_back("race");
    return true;
}

bool RaceRunner::ResultsShown() const {
    // A bet race shows its outcome on the match screen, not on the results page, so each kind
    // needs its own test.
    if (_settings.mode == game::GameMode::Multi) return MultiResultsShown();
    const game::GameOverPage* results = ResultsPage();
    return results && results->gameObject()->activeInHierarchy();
}

bool RaceRunner::MultiResultsShown() const {
    const game::MultiModeUI* match = game::MultiModeUI::Current();
    return match && match->gameOverMulti && match->gameObject()->activeInHierarchy();
}

bool RaceRunner::OfferShown() const {
    const game::GameOverPage* results = ResultsPage();
    return ResultsShown() && Shown(results->saveMePanel);
}

// Returns true once the results show, and false when the run was stopped by the frame cap or a
// failure. It is called again after each paid continue, with the report still accumulating.
bool RaceRunner::DriveUntilResults() {
    if (_stopped) return false;
    game::GamePlay* gp = game::GamePlay::Instance();
    int32_t framesOver = 0;  // frames since the run stopped without its results showing
    while (!ResultsShown()) {
        if (FrameCapReached()) {
            _stopped = true;
            _report.end = RunEnd::FrameLimit;
            ReadRun();
            return false;
        }
        // The pointer was taken before the loop and frames have run since, so the instance is
        // checked again before gp is used.
        if (!gp || !game::GamePlay::Instance()) return Fail("the race controller went away");
        // The time limit ends the run where it stands, as running out of race time would.
        if (gp->GamePlayStarted && _report.raceSeconds >= _settings.seconds) {
            _finishedByLimit = true;
            gp->FinishGame();
            continue;
        }
        // Counts only consecutive frames without a running race; any frame with the race on sets
        // it back to 0.
        framesOver = gp->GamePlayStarted ? 0 : framesOver + 1;
        if (framesOver > FLOW_TIMEOUT_FRAMES) return Fail("the run stopped but the results page did not open");
        Frame();
        // Kept once true, because RivalReached sees only cars in use and would turn false again
        // when the rival goes back to its pool.
        if (_settings.mode == game::GameMode::Multi) _rivalFinished = _rivalFinished || RivalReached();
    }
    _measuring = false;
    // The limit is tested first because FinishGame leaves the other clues ambiguous. In a bet
    // race, time left over means the player finished, and none means time ran out. In the other
    // modes health of 0 or less is the cause, and what remains is counted as time.
    if (_finishedByLimit)
        _report.end = RunEnd::TimeLimit;
    else if (_settings.mode == game::GameMode::Multi)
        _report.end = gp->GamePlayTime() > 0.0f ? RunEnd::Finish : RunEnd::Time;
    else if (gp->CarHealth() <= 0)
        _report.end = RunEnd::Health;
    else
        _report.end = RunEnd::Time;
    _driver.ReleaseAll();
    ReadRun();
    // After a continue the last entry is still "results", so a second results page is not listed
    // twice.
    if (_report.screens.empty() || _report.screens.back() != "results") _report.screens.emplace_back("results");
    return true;
}

bool RaceRunner::BuyResurrection() {
    if (!OfferShown()) return false;
    const int32_t coins = game::PlayerDataPersistant::Instance().Coins();
    engine::UiPressResult pressed = autopilot::UiPresser::PressBound("OnClickAgainstCoins");
    if (!pressed) return Fail("continue for coins: " + pressed.problem);
    Frame();
    // The price is checked against the balance from before the press: exactly the cost must be
    // gone and the results must have closed. Anything else counts as not continued, and Run goes
    // on to close the results.
    const bool paid = game::PlayerDataPersistant::Instance().Coins() == coins - game::GameOverPage::SAVE_ME_COST;
    if (!paid || ResultsShown()) {
        // Not enough coins: the purchase pop-up opened and the offer stays.
        return false;
    }
    ++_report.resurrections;
    // The run goes on, so its next end has to be judged anew instead of being put down to the
    // earlier limit.
    _finishedByLimit = false;
    return true;
}

bool RaceRunner::CloseMultiResults() {
    game::MultiModeUI* match = game::MultiModeUI::Current();
    // Lets the screen's running totals settle before they are read, stopping early at the frame
    // cap.
    for (int32_t i = 0; i < COUNT_UP_FRAMES && !FrameCapReached(); ++i) Frame();
    ReadRun();
    const game::UIPlayerInfoMul* me = match->player1.Get();
    const game::UIPlayerInfoMul* rival = match->player2.Get();
    _report.bet.playerSeconds = me ? me->timeReached() : 0.0f;
    _report.bet.rivalSeconds = rival ? rival->timeReached() : 0.0f;
    _report.bet.rivalFinished = _rivalFinished;
    _report.bet.playerWon = match->PlayerWon();
    // Pressed only after both times and the winner have been copied, since it leaves the match
    // screen they are read from.
    engine::UiPressResult pressed = autopilot::UiPresser::PressBound("OnClickBack");
    if (!pressed) return Fail("leave the match screen: " + pressed.problem);
    Frame();
    if (PanelShown(game::MorePanels::MULTI_MAP)) _report.screens.emplace_back("bet map");
    ReadProfile();
    return true;
}

// Clears whatever stands before the final panel in order: the pop-up, then the offer, then the
// wait for the panel and its count-up. Only then are score and reward read. The page is left
// either through a replay view or towards the garage.
bool RaceRunner::CloseResults() {
    if (_stopped || !ResultsShown()) return false;
    if (_settings.mode == game::GameMode::Multi) return CloseMultiResults();
    game::GameOverPage* results = ResultsPage();
    game::UIManager* ui = game::UIManager::Instance();
    if (ui && ui->currPage() == game::UIScreens::PopupScreen) {
        // The not-enough-coins pop-up of a continue that could not be paid: closed as a player
        // closes it.
        engine::UiPressResult pressed = autopilot::UiPresser::PressBound("OnClickBack");
        if (!pressed) return Fail("close the pop-up: " + pressed.problem);
        Frame();
    }
    if (OfferShown()) {
        engine::UiPressResult pressed = autopilot::UiPresser::PressBound("DontContinue");
        if (!pressed) return Fail("decline the offer: " + pressed.problem);
    }
    if (!FramesUntil([results] { return Shown(results->gameOverPanel); }, FLOW_TIMEOUT_FRAMES, "the results panel"))
        return false;
    for (int32_t i = 0; i < COUNT_UP_FRAMES && !FrameCapReached(); ++i) Frame();
    ReadRun();
    _report.score = results->totalScore;
    _report.totalReward = results->totalCurrency;

    // Asking for a replay view ends the method here: the button that leaves the results is not
    // pressed, and the view's name is the last screen listed.
    if (_settings.watch != game::ReplayWatch::View::None) {
        engine::UiPressResult watch = autopilot::UiPresser::PressBound(WatchViewMethod(_settings.watch));
        if (!watch) return Fail(std::string("watch the ") + WatchViewName(_settings.watch) + ": " + watch.problem);
        Frame();
        _report.screens.emplace_back(WatchViewName(_settings.watch));
        ReadProfile();
        return true;
    }

    engine::UiPressResult pressed = autopilot::UiPresser::PressBound("OnClickQuitRestart", true);
    if (!pressed) return Fail("leave the results: " + pressed.problem);
    Frame();
    // Looked up again, because the press and its frame may have changed the interface since ui was
    // taken.
    game::UIManager* screens = game::UIManager::Instance();
    if (screens && screens->currPage() == game::UIScreens::GarageScreen) _report.screens.emplace_back("garage");
    ReadProfile();
    return true;
}

void RaceRunner::Leave() {
    _driver.ReleaseAll();
    // The hash is taken before the pause and the save, so it describes the state in which the run
    // ended. Saving follows the pause notice, so preferences written in response to it are
    // included, and the profile is read last to report the final figures.
    _report.stateHash = engine::StateHash::Compute(_runtime);
    _runtime.NotifyApplicationPause(true);
    engine::PlayerPrefs::Save();
    ReadProfile();
}

// The hooks and the driver's input surround one runtime frame. Wall time covers them and the pool
// sampling, but not the hashing and bookkeeping that follow.
void RaceRunner::Frame() {
    const auto wallStart = std::chrono::steady_clock::now();
    if (_settings.beforeFrame) _settings.beforeFrame();
    if (_settings.autopilot) _driver.Drive();
    _runtime.Frame();
    if (_settings.afterFrame) _settings.afterFrame();
    SamplePools();
    _report.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    ++_report.frames;
    if (_settings.hashEvery > 0 && _report.frames % _settings.hashEvery == 0)
        _report.hashes.push_back({_report.frames, engine::StateHash::Compute(_runtime)});
    _report.simulatedSeconds = _runtime.clock().Now() - _clockStart;
    game::GamePlay* gp = game::GamePlay::Instance();
    game::PlayerMovement* car = gp ? gp->player.Get() : nullptr;
    const bool live = gp && gp->GamePlayStarted;
    // Taken before this frame's time is added, so a frame belongs to the window in which it began.
    // If windows lasted 10 seconds, a frame from 9.99 to 10.01 would count in window 0.
    const double windowAt = _report.raceSeconds;
    if (live) _report.raceSeconds += engine::Time::unscaledDeltaTime();
    const bool hit = car && car->IsOnCollisionEffect();
    // Only the change from no collision to collision counts, so an effect lasting 30 frames is one
    // hit.
    const bool newHit = hit && !_wasHit;
    if (newHit) ++_report.hits;
    _wasHit = hit;
    if (live && car) {
        const auto index = static_cast<size_t>(windowAt / RaceReport::WINDOW_SECONDS);
        if (_report.windows.size() <= index) _report.windows.resize(index + 1);
        RaceReport::Window& window = _report.windows[index];
        // A new run starts its distance again from 0.
        window.metres += std::max(0.0f, car->distance - _lastDistance);
        window.hits += newHit ? 1 : 0;
        // A sum over frames, to be divided by the window's frame count: 5 cars and then 7 give 12
        // over 2 frames, a mean of 6. SamplePools has refreshed the number earlier in this frame.
        window.trafficFrames += _trafficInUse;
        ++window.frames;
    }
    if (car) _lastDistance = car->distance;

    if (_settings.allocationCount && live && car) {
        // The first frame past the warm-up distance only stores the counter; measuring starts with
        // the next one. The total is the difference from that stored value, so it is replaced each
        // frame and not added up. Once frames have been measured, a continued run does not start a
        // second measurement.
        if (!_measuring && car->distance >= _settings.warmUpMetres && _report.measuredFrames == 0) {
            _measuring = true;
            _allocationsAtWarmUp = _settings.allocationCount();
        } else if (_measuring) {
            ++_report.measuredFrames;
            _report.measuredAllocations = _settings.allocationCount() - _allocationsAtWarmUp;
        }
    }
    _report.slowMotionTaps = _driver.slowMotionTaps();
    _report.nitroPresses = _driver.nitroPresses();
}

void RaceRunner::SamplePools() {
    game::ObjectsPool* pools = game::ObjectsPool::Instance();
    if (!pools) return;
    for (size_t t = 0; t < RaceReport::POOL_TYPES; ++t) {
        const game::Pool* pool = pools->PoolByType(static_cast<game::ObjectsPool::ObjectType>(t));
        if (!pool) continue;
        int32_t inUse = 0;
        for (const game::Pool::PoolObject& o : pool->Objects()) inUse += o.isFree ? 0 : 1;
        // The two peaks are kept apart: the pool's whole size, and how many of its objects were in
        // use at once.
        _report.poolPeak[t] = std::max(_report.poolPeak[t], pool->Count());
        _report.poolPeakInUse[t] = std::max(_report.poolPeakInUse[t], inUse);
        if (static_cast<game::ObjectsPool::ObjectType>(t) == game::ObjectsPool::ObjectType::TrafficVehicle)
            _trafficInUse = inUse;
    }
}

void RaceRunner::ReadRun() {
    game::GamePlay* gp = game::GamePlay::Instance();
    game::InGameUIPage* display = Display();
    // Without a race controller the report keeps the values of the last reading.
    if (!gp) return;
    _report.overtakes = gp->nearMissCount();
    _report.coins = gp->CoinsCollected();
    _report.health = gp->CarHealth();
    _report.checkpoints = gp->CheckpointCounter();
    if (display) {
        _report.distance = static_cast<float>(display->interfaceDistance);
        // The results page clears both sign totals once it has counted them: keep the last
        // values seen before that.
        if (display->timeHighSpeed > 0.0f) _report.highSpeedSeconds = display->timeHighSpeed;
        if (display->timeWrongLane > 0.0f) _report.wrongLaneSeconds = display->timeWrongLane;
    }
}

void RaceRunner::ReadProfile() {
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    _report.profileCoins = profile.Coins();
    _report.profileLevel = profile.Level();
    _report.profileProgress = profile.LevelProgress();
    const auto mode = static_cast<size_t>(_settings.mode);
    // A mode for which the profile holds no score entry reports 0.
    _report.bestScore = mode < profile.gameModeScores.size() ? profile.gameModeScores[mode] : 0;
}
