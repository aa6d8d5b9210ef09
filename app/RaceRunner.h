#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "game/foundation/ObjectsPool.h"
#include "game/race/GameMode.h"
#include "game/replay/ReplayWatch.h"

namespace engine {
class InputSystem;
class PhysicsWorld;
class Runtime;
}  // namespace engine

// One race played headless through the game's own flow: the game scene is loaded, the world,
// car and mode are chosen as the menus would (GameCore.CurrentWorld, GameCore.selectedCar,
// UIManager.SetTrafficDirection, which shows Init_Booster and starts GameInitializer), the
// autopilot drives until the run ends or the time limit, and the results page is worked through
// its buttons.
//
// The caller owns the Runtime (on a manual clock), the content root, the random seed and the
// installed preference store.
struct RaceSettings {
    std::string scene = "Game";  // empty: the scene already loaded
    game::GameMode mode = game::GameMode::Single;
    int32_t world = 0;
    int32_t car = 0;  // index into GamePlay.playerCars
    int32_t bet = 0;  // Multi: index into the configuration's bets (the bet's world is raced)
    autopilot::DriveMode driver = autopilot::DriveMode::Survive;
    double seconds = 300.0;  // cap on the live race time, simulated seconds
    int64_t maxFrames = 0;   // cap on all frames simulated; 0: none
    // Resurrections to buy on the results page when it offers one (and the coins allow it).
    int32_t resurrections = 0;
    double warmUpMetres = 1000.0;  // allocations are counted from here on
    // Counts the process's heap allocations; none: allocations are not measured.
    uint64_t (*allocationCount)() = nullptr;
    // The whole-state hash after every this many frames (0: only at the end).
    int64_t hashEvery = 0;
    // False: nobody drives but what `beforeFrame` feeds (a replay).
    bool autopilot = true;
    // A run the player led in a window, played back: past the start the input alone leads (no
    // time limit, nothing pressed on the results page) for maxFrames frames; a window's race
    // time limit (0: none) finishes the race as it did there.
    bool playerFlow = false;
    double windowRaceSeconds = 0.0;
    // Once the results have counted up, this replay button of the results page is pressed and the
    // run ends there (the program plays the replay); None: the results are left for the garage.
    game::ReplayWatch::View watch = game::ReplayWatch::View::None;
    // Around every frame the runner runs: a recorder or a replay hooks in here.
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
};

// How the run ended.
enum class RunEnd : int32_t {
    Health = 0,      // the hearts were used up
    Time = 1,        // the race time ran out
    TimeLimit = 2,   // --seconds was reached; the run was finished there
    FrameLimit = 3,  // the frame cap stopped the simulation before the results
    Failed = 4,      // the flow stopped (see RaceReport::problem)
    Finish = 5,      // Multi: the car reached the bet's finish
};
const char* RunEndName(RunEnd end);

struct RaceReport {
    // The run, as the results page counts it.
    float distance = 0.0f;  // m
    int32_t overtakes = 0;
    float highSpeedSeconds = 0.0f;
    float wrongLaneSeconds = 0.0f;
    int32_t coins = 0;
    int32_t score = 0;
    int32_t totalReward = 0;  // the results page's total, which is paid into the profile
    int32_t health = 0;
    int32_t checkpoints = 0;
    int32_t hits = 0;  // contacts the car was slowed by
    int32_t resurrections = 0;
    double raceSeconds = 0.0;  // live race time simulated
    RunEnd end = RunEnd::Failed;
    std::string problem;  // why the flow stopped, when it did
    std::vector<std::string> screens;  // the screens passed, in order

    // Multi: the bet, its stake, both times as the match screen shows them and who won.
    struct Bet {
        int32_t index = -1;
        int32_t stake = 0;
        float playerSeconds = 0.0f;
        float rivalSeconds = 0.0f;
        bool rivalFinished = false;  // else the rival is credited with 1.1 x the player's time
        bool playerWon = false;
    } bet;

    // The profile as the scene loaded it, and after the results.
    int32_t profileCoinsBefore = 0;
    int32_t profileLevelBefore = 0;
    float profileProgressBefore = 0.0f;
    int32_t bestScoreBefore = 0;
    int32_t profileCoins = 0;
    int32_t profileLevel = 0;
    float profileProgress = 0.0f;
    int32_t bestScore = 0;  // the mode's best; 0 for modes without one

    // The simulation.
    int64_t frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;    // of the frame loop alone
    int64_t measuredFrames = 0;  // frames after the warm-up
    uint64_t measuredAllocations = 0;
    static constexpr size_t POOL_TYPES = static_cast<size_t>(game::ObjectsPool::ObjectType::Count);
    std::array<int32_t, POOL_TYPES> poolPeak{};       // objects in each pool, at most
    std::array<int32_t, POOL_TYPES> poolPeakInUse{};  // of those handed out at once, at most
    int32_t slowMotionTaps = 0;
    int32_t nitroPresses = 0;

    // The live race in windows of WINDOW_SECONDS of race time, for reading hits against the
    // traffic the spawner keeps on the road.
    static constexpr double WINDOW_SECONDS = 30.0;
    struct Window {
        float metres = 0.0f;  // driven in the window
        int32_t hits = 0;
        double trafficFrames = 0.0;  // traffic vehicles out of the pool, summed over the frames
        int32_t frames = 0;
        double MeanTraffic() const { return frames > 0 ? trafficFrames / frames : 0.0; }
    };
    std::vector<Window> windows;
    uint64_t stateHash = 0;  // after the last frame
    struct FrameHash {
        int64_t frame = 0;
        uint64_t hash = 0;
    };
    std::vector<FrameHash> hashes;  // every settings.hashEvery frames
};

// "Single", "Double", "TimeTrial", "FreeRide" or "Multi" in any case, or the mode's number.
std::optional<game::GameMode> ParseGameMode(std::string_view text);
const char* GameModeName(game::GameMode mode);

// From the landing menu to the garage as a player goes: the daily bonus collected when it greets
// the player, then play (or the bet race). False, with the reason, when a button is missing or covered.
bool LandingToGarage(std::string& problem, const std::function<void()>& frame, bool multi = false);

// Presses through the menus as a player does: landing (unless the garage shows already) -> garage (the car chosen, and bought when
// the profile does not own it) -> next -> world map (the world bought when locked) -> mode
// screen -> the mode's button, which shows Init_Booster and so starts the run. `frame` runs one
// frame after each press; `screens` collects the screens passed. False, with the reason, when
// the content has no such world or car (the reason starts with the option, "--world ..."), the
// coins do not pay for the car or the world, or a screen lacks its button.
// In Multi the landing menu's bet race leads through the garage to the bet map instead: the
// bet's card, then the match screen's search; the race starts when the opponent is shown.
// `stopAt` ("landing", "garage" with the car chosen, "map", "mode") ends the way there, on that
// screen.
bool ChooseRace(game::GameMode mode, int32_t world, int32_t car, std::string& problem,
                const std::function<void()>& frame, std::vector<std::string>* screens = nullptr, int32_t bet = 0,
                std::string_view stopAt = {});

// Seeds everything random in a run: the engine's source and the streamer's shuffle.
void SeedRace(uint32_t seed);

class RaceRunner {
public:
    // Installs the input system the autopilot's keys go through (with the default bindings), and
    // a physics world when the runtime has none.
    RaceRunner(engine::Runtime& runtime, RaceSettings settings);
    ~RaceRunner();
    RaceRunner(const RaceRunner&) = delete;
    RaceRunner& operator=(const RaceRunner&) = delete;

    // The whole run: load, start, drive, the results page (buying the resurrections the settings
    // ask for), then the player leaves the game (the profile is saved).
    RaceReport Run();

    // The steps of Run, for tests that look in between. Each returns false once the flow has
    // stopped (report().problem says why, or a cap was reached).
    // Loads the scene; false when it does not load or holds no race.
    bool Load();
    // Chooses the world, car and mode as the menus do and runs frames until the race is live.
    bool StartRace();
    // Drives until the results page opens; false when a cap came first.
    bool DriveUntilResults();
    // The results page offers to continue for coins.
    bool OfferShown() const;
    // Presses the continue-for-coins button; true when the run is live again.
    bool BuyResurrection();
    // Declines an offer, lets the rows count up, reads the page and leaves it to the garage.
    bool CloseResults();
    // The player leaves the game: the application goes to the background, which saves the
    // profile, and the store is flushed.
    void Leave();
    // One frame with the autopilot's keys and the measurements.
    void Frame();

    const RaceReport& report() const { return _report; }
    autopilot::Autopilot& driver() { return _driver; }
    const RaceSettings& settings() const { return _settings; }
    // The settings named something the content does not have (a world or car index).
    bool settingsRejected() const { return _settingsRejected; }

    // Frames a step of the flow may take before it counts as stuck.
    static constexpr int32_t FLOW_TIMEOUT_FRAMES = 900;
    // Frames given to the results page's count-up (1.2 s) and a little more.
    static constexpr int32_t COUNT_UP_FRAMES = 90;

private:
    template <typename Done>
    bool FramesUntil(Done done, int32_t limit, const char* what);
    bool FrameCapReached() const;
    bool Fail(std::string problem);
    void SamplePools();
    void ReadRun();
    void ReadProfile();
    bool ResultsShown() const;
    bool MultiResultsShown() const;
    bool CloseMultiResults();
    void FollowInput();

    engine::Runtime& _runtime;
    std::unique_ptr<engine::InputSystem> _input;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    RaceSettings _settings;
    autopilot::Autopilot _driver;
    RaceReport _report;
    bool _settingsRejected = false;
    bool _stopped = false;
    bool _finishedByLimit = false;
    bool _measuring = false;
    bool _wasHit = false;
    float _lastDistance = 0.0f;
    int32_t _trafficInUse = 0;
    bool _rivalFinished = false;
    uint64_t _allocationsAtWarmUp = 0;
    double _clockStart = 0.0;
};
