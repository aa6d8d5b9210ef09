#include "app/DesktopMain.h"
#include "app/InstallLayout.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/Autopilot.h"
#include "app/FrameBenchReport.h"
#include "app/MenusRaces.h"
#include "app/NumberOption.h"
#include "app/ProfileSaveWatch.h"
#include "app/RaceOptions.h"
#include "app/RaceRunner.h"
#include "app/RaceTimeLimit.h"
#include "app/ReplayCommand.h"
#include "app/ReplayWindow.h"
#include "app/ResultsReplay.h"
#include "app/RunTally.h"
#include "app/StartupTimings.h"
#include "desktop/DesktopApp.h"
#include "desktop/QualityProbe.h"
#include "desktop/audio/OpenAlOutput.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/ProfilePath.h"
#include "engine/services/NotificationStore.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/SplashLoader.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameMode.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ContentVersion.h"
#include "game/replay/ReplayRecorder.h"

void AddWindowOptions(CLI::App& command, WindowOptions& options) {
    AddNumberOption(command, "--width", options.width, "Window width", 64, 16384);
    AddNumberOption(command, "--height", options.height, "Window height", 64, 16384);
    command.add_flag("--fullscreen", options.fullScreen, "Start in full screen (F11 toggles)");
    command
        .add_option("--msaa", options.msaa,
                    "Multisampling of the window: 0, 2, 4 or 8 samples (default: none; the quality level multisamples the scene)")
        ->check(CLI::IsMember({0, 2, 4, 8}));
    command.add_option("--screenshot", options.screenshot, "Write a PNG of frame --frames to this file and exit (every frame then takes 1/60 s, unpaced: the same picture on any machine)");
    AddNumberOption(command, "--frames", options.frames, "Frames to run before exiting (with --screenshot: the picture)",
                    1, 100000000);
}

void AddPlayOptions(CLI::App& command, PlayOptions& options) {
    AddWindowOptions(command, options.window);
    command.add_option("--scene", options.scene,
                       "Scene to play in the window (default: the first scene of the build list, the splash that opens the menus)");
    command.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    AddNumberOption(command, "--seed", options.seed, "Seed of the random source (default: from the clock)", 0u);
    command.add_option("--profile", options.profile, "Profile database file");
    command.add_flag("--timings", options.timings,
                     "Print the seconds from the start to the landing menu drawn and from the mode button to the "
                     "first race frame");
}

void AddRaceWindowOptions(CLI::App& command, PlayOptions& options) {
    AddPlayOptions(command, options);
    AddRaceChoiceOptions(command, options.mode, options.world, options.car, options.bet);
    command.add_option("--autopilot", options.autopilot, "Let the autopilot drive: survive or seek")
        ->check(DriverCheck());
    CLI::Option* bench =
        command.add_flag("--bench", options.bench,
                         "Let the autopilot race unpaced on a fixed seed and print frame time figures as one JSON line");
    command.add_option("--seconds", options.benchSeconds, "Length of the --bench record, seconds of wall time from the first kilometre on")
        ->check(CLI::Range(1.0, 3600.0));
    AddNumberOption(command, "--bench-frames", options.benchFrames,
                    "Length of the --bench record in frames instead of seconds; the race then steps 1/60 s a "
                    "frame, the same race on any machine",
                    1, 1000000)
        ->needs(bench)
        ->excludes("--seconds");
    command.add_option("--quality", options.quality, "Quality level 0-5 for this run (default: the profile's)")
        ->check(CLI::Range(0, 5));
    command.add_option("--open", options.open, "Press through the menus up to this screen instead of racing")
        ->check(CLI::IsMember({"landing", "garage", "map", "mode"}));
    AddNumberOption(command, "--coins", options.coins, "Play on a throwaway profile in memory that starts with these coins",
                    0, 2000000000);
    AddNumberOption(command, "--race-seconds", options.raceSeconds,
                    "Finish the race after this much race time (the results page opens)", 0.1, 36000.0);
    command.add_option("--record", options.record, "Write the race's replay to this file as well");
    command.add_option("--watch", options.watch,
                       "Press the results page's replay button (replay, or last-hit) once it shows: the replay plays "
                       "in the window, then the garage opens")
        ->check(CLI::IsMember({"replay", "last-hit"}));
    command.add_flag("--through-menus", options.throughMenus,
                     "Start at the splash and press through the menus to the race as a player does; the session is "
                     "recorded as one a player led from the menus");
}

bool CheckWindowOptions(const WindowOptions& options) {
    // The parser takes --frames only from 1 up, so zero or less here means that the option was
    // left out.
    if (!options.screenshot.empty() && options.frames <= 0) {
        std::fprintf(stderr, "traffic-racer: --screenshot needs --frames N (the frame to take)\n");
        return false;
    }
    return true;
}

int ReportNoDisplay(const std::string& why) {
    std::fprintf(stderr, "No display found: %s. The headless runner is `traffic-racer run`.\n", why.c_str());
    return 2;
}

namespace {

constexpr int WATCH_PRESS_FRAMES = 30;
constexpr uint64_t FIXED_FRAME_MICROS = 16667;  // a 60 Hz frame

// The replay the results page asked for, when it did.
struct WindowWatch {
    bool menus = false;  // the session was led from the menus
    game::ReplayWatch::View view = game::ReplayWatch::View::None;
    game::Replay replay;
    int framesRun = 0;  // of the window's loop, before the press
    // A session that reopened the game: the loading screen's frames, and whether the garage opened.
    int loadingFrames = 0;
    bool garageOpened = false;
};

// How the game opened again, as one JSON line: the screens it went through and where the loading
// screen's frames lie among the program's frames (those --frames counts).
void ReportReopening(const WindowWatch& watch, int framesBefore) {
    std::printf("{\"reopened\":{\"screens\":[\"loading\"%s],\"from_frame\":%d,\"loading_frames\":%d}}\n",
                watch.garageOpened ? ",\"garage\"" : "", framesBefore, watch.loadingFrames);
}

int PlaySession(desktop::DesktopApp& app, const PlayOptions& options, engine::PreferenceStore& profile,
                WindowWatch& watch);

// Frames until the splash has loaded the game scene and its landing menu has started.
template <typename Recorded>
bool WaitForLanding(engine::Runtime& runtime, const Recorded& recordFrame) {
    constexpr int LOAD_FRAMES = 3000;
    for (int i = 0; i < LOAD_FRAMES; ++i) {
        runtime.Frame();
        recordFrame();
        if (GameSceneIn()) return true;
    }
    return false;
}

// The game opening again: the loading screen drawn, paced and recorded as any frame, until it has
// let the game scene in. It stops short when the window closes or --frames ends there (the
// picture is of the loading screen then), and fails, with the reason, when the game scene does
// not load.
template <typename Recorded>
ReopeningState ShowLoadingScreen(desktop::DesktopApp& app, const WindowOptions& window, bool paced,
                                 const Recorded& recordFrame, int& framesDrawn, int& status, std::string& problem) {
    ReopeningState state = ReopeningState::Loading;
    desktop::RunSettings loading;
    loading.frames = window.frames;
    loading.screenshot = window.screenshot;
    loading.pace = paced;
    loading.afterFrame = [&] {
        recordFrame();
        ++framesDrawn;
        state = Reopening(problem);
    };
    loading.stop = [&state] { return state != ReopeningState::Loading; };
    status = app.Run(loading);
    return state;
}

}  // namespace

int PlayInWindow(const PlayOptions& options) {
    if (!CheckWindowOptions(options.window)) return 2;
    if (options.coins >= 0 && !options.profile.empty()) {
        std::fprintf(stderr, "traffic-racer: --coins plays on a throwaway profile; a --profile keeps its own coins\n");
        return 2;
    }
    // The bet map's card is scrolled into view directly, not dragged: a playback would not see it.
    if (options.throughMenus && ParseGameMode(options.mode) == game::GameMode::Multi) {
        std::fprintf(stderr, "traffic-racer: --through-menus does not press the way to a bet race\n");
        return 2;
    }
    std::string why = desktop::Window::DisplayProblem();
    if (!why.empty()) return ReportNoDisplay(why);
    engine::AssetPaths::SetRoot(options.assets.empty() ? InstallLayout::AssetsFolder() : options.assets);

    desktop::WindowSettings settings;
    settings.iconPath = InstallLayout::IconsFolder() + "/traffic-racer-128.png";
    settings.width = options.window.width;
    settings.height = options.window.height;
    settings.fullScreen = options.window.fullScreen;
    settings.msaaSamples = options.window.msaa;
    desktop::DesktopApp app;
    std::string error;
    if (!app.Open(settings, error)) {
        if (app.window().displayMissing()) return ReportNoDisplay(error);
        std::fprintf(stderr, "traffic-racer: %s\n", error.c_str());
        return 1;
    }

    std::string profilePath =
        (options.bench || options.coins >= 0) && options.profile.empty()
            ? std::string()
            : engine::ProfilePath::Resolve(options.profile.empty() ? std::nullopt
                                                                   : std::optional<std::string>(options.profile));
    std::unique_ptr<engine::PreferenceStore> profile =
        profilePath.empty() ? engine::PreferenceStore::OpenInMemory() : engine::PreferenceStore::OpenFile(profilePath);
    engine::PlayerPrefs::SetStore(profile.get());
    if (options.coins >= 0) game::PlayerDataPersistant::SetStoredCoins(options.coins);
    std::unique_ptr<engine::NotificationStore> notifications = engine::NotificationStore::OpenBeside(*profile);
    engine::NotificationStore::Install(notifications.get());
    struct StoresGuard {
        ~StoresGuard() {
            engine::NotificationStore::Install(nullptr);
            engine::PlayerPrefs::SetStore(nullptr);
        }
    } storesGuard;

    // The results page's replay plays in this window; then the game opens again at the garage.
    PlayOptions session = options;
    int status = 0;
    int framesBefore = 0;
    for (;;) {
        WindowWatch watch;
        status = PlaySession(app, session, *profile, watch);
        if (session.reopened) ReportReopening(watch, framesBefore);
        framesBefore += watch.framesRun;
        if (watch.view == game::ReplayWatch::View::None || status != 0 || engine::Application::QuitRequested()) break;
        ForgetPlayback();
        ReplayWindowSettings view;
        ViewRace(watch.replay, view);
        if (watch.view == game::ReplayWatch::View::LastHit) ViewLastHit(watch.replay, view);
        WatchReplayInWindow(app, watch.replay, view);
        session.watch.clear();
        ForgetPlayback();
        engine::PlayerPrefs::SetStore(profile.get());
        engine::NotificationStore::Install(notifications.get());
        if (engine::Application::QuitRequested()) break;
        session.open = "garage";
        session.reopened = true;
        if (watch.menus) {
            // Back at the garage with the car of the race watched.
            session.race = true;
            session.mode = GameModeName(watch.replay.mode);
            session.world = watch.replay.world;
            session.car = watch.replay.car;
            session.bet = watch.replay.bet;
        }
        // --frames counts the frames of the whole program, the garage's after the race's.
        if (session.window.frames > 0) session.window.frames = std::max(1, session.window.frames - watch.framesRun);
        // Pressed through the menus, the next session races again from the garage as the first did.
        if (!session.throughMenus) {
            session.autopilot.clear();
            session.raceSeconds = 0.0;
        }
        session.seed = 0;
    }
    return status;
}

namespace {

int PlaySession(desktop::DesktopApp& app, const PlayOptions& options, engine::PreferenceStore& profileStore,
                WindowWatch& watch) {
    engine::PreferenceStore* profile = &profileStore;
    desktop::QualityProbe quality;
    // A race is recorded, and so is a session the player leads from the splash: its clock gives
    // each frame a step a replay can give it again. The first start's quality measurement
    // changes the level on the machine's frame times part way in, so that session is not.
    const bool garageOpening = options.reopened && options.open == "garage";
    const bool fromMenus = ((!options.race || options.throughMenus) && options.scene.empty() && options.open.empty() &&
                            !options.bench) ||
                           garageOpening;
    const bool recorded =
        fromMenus ? options.quality >= 0 || profile->HasKey(desktop::QualityProbe::PREF_KEY)
                  : options.race && !options.bench && options.open.empty();
    // A picture of frame N shows the same moment on every machine: a fixed frame time, unpaced.
    // So does a benchmark recorded for a count of frames: the same race, timed on this machine.
    const bool fixedFrames = (!options.window.screenshot.empty() && !options.bench) || options.benchFrames > 0;
    auto stepClock = std::make_unique<engine::MicrosecondClock>(fixedFrames ? FIXED_FRAME_MICROS : 0);
    const engine::MicrosecondClock* steps = stepClock.get();
    engine::Runtime runtime(recorded || fixedFrames ? std::unique_ptr<engine::Clock>(std::move(stepClock))
                                                    : std::make_unique<engine::SystemClock>());
    engine::PhysicsWorld physics(runtime);
    engine::PhysicsWorld2D reelPhysics(runtime);  // the prize reel's pointer and tiles
    uint32_t seed = options.seed;
    if (seed == 0 && options.bench) seed = 1;
    if (seed == 0) seed = static_cast<uint32_t>(engine::DateTimeProvider::Current().NowUtc().epochSeconds);
    engine::Random::InitState(seed);
    // Sound runs from the first frame, the menus' included, as it does in a headless run and in
    // a replay of this one.
    desktop::OpenAlOutput::Install(runtime);

    const ProfileSaveWatch saveWatch(*profile);

    if (options.race || recorded) SeedRace(seed);
    // The loader logs what it finds; the problems are printed once below, in the content's words.
    const bool wasMuted = engine::Log::ConsoleMuted();
    engine::Log::SetConsoleMuted(true);
    engine::LoadResult loaded = engine::ProjectSettings::Load();
    if (loaded) {
        std::string scene = options.scene;
        if (scene.empty() && garageOpening) scene = REOPENING_SCENE;
        if (scene.empty() && options.race && !fromMenus) scene = "Game";
        if (scene.empty() && !engine::ProjectSettings::Current().BuildScenes().empty())
            scene = engine::ProjectSettings::Current().BuildScenes().front();
        loaded = engine::SceneManager::LoadScene(scene);
    }
    engine::Log::SetConsoleMuted(wasMuted);
    if (!loaded) {
        for (const std::string& line : loaded.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 2;
    }

    app.Attach(runtime);
    // A benchmark keeps the engine's default level unless told otherwise, and stores nothing.
    if (options.quality >= 0 || options.bench) {
        if (options.quality >= 0) engine::QualitySettings::SetQualityLevel(options.quality);
    } else if (recorded && !profile->HasKey(desktop::QualityProbe::PREF_KEY)) {
        // A measurement would change the level part way into the race, on the machine's frame
        // times: a recorded run keeps the level it starts with, and the menus measure another time.
    } else {
        quality.Start(app.window().softwareRenderer());
        quality.SetOnChosen(&game::PopupsMan::TellCarShadow);
        quality.SetWorkSeconds([&app] { return app.lastWorkSeconds(); });
        runtime.AddSystem(&quality);
    }

    std::unique_ptr<game::ReplayRecorder> recorder;
    RunTally tally;
    if (recorded) {
        game::Replay start;
        start.contentVersion = game::ContentVersion::Current();
        start.seed = seed;
        start.mode = ParseGameMode(options.mode).value_or(game::GameMode::Single);
        start.world = options.world;
        start.car = options.car;
        start.bet = options.bet;
        start.seconds = options.raceSeconds;
        start.flow = fromMenus ? game::Replay::Flow::Menus : game::Replay::Flow::Player;
        start.quality = engine::QualitySettings::GetQualityLevel();
        start.screenWidth = engine::Screen::width();
        start.screenHeight = engine::Screen::height();
        recorder = std::make_unique<game::ReplayRecorder>(runtime, std::move(start), *profile);
        recorder->RecordStepsOf(steps);
        // The presses back to the garage are the playback's own to make again.
        recorder->RecordProgramPresses(fromMenus && !garageOpening);
        if (garageOpening) {
            game::Replay& opening = recorder->replay();
            opening.opening.garage = true;
            opening.opening.mode = opening.mode;
            opening.opening.world = options.world;
            opening.opening.car = options.car;
            opening.opening.bet = options.bet;
        }
    }
    MenusRaces races;
    game::ReplayWatch::SetOffered(recorded);
    struct OfferGuard {
        ~OfferGuard() { game::ReplayWatch::SetOffered(false); }
    } offerGuard;
    const auto recordFrame = [&recorder, &tally, &races, fromMenus, &options] {
        if (!recorder) return;
        recorder->AfterFrame();
        tally.AfterFrame();
        if (fromMenus) races.AfterFrame(tally, *recorder, options.raceSeconds);
    };
    // Driven between frames, as the headless runner drives, so that its keys belong to the frame
    // they are recorded for.
    std::optional<autopilot::Autopilot> pilot;

    StartupTimings timings;
    // The frames of --frames the loading screen has drawn, and whether the session ended there.
    int loadingFrames = 0;
    bool endedLoading = false;
    int status = 0;
    if (garageOpening) {
        std::string problem;
        const ReopeningState state =
            ShowLoadingScreen(app, options.window, !fixedFrames, recordFrame, loadingFrames, status, problem);
        watch.framesRun += loadingFrames;
        watch.loadingFrames = loadingFrames;
        if (state == ReopeningState::Failed) {
            std::fprintf(stderr, "traffic-racer: %s\n", problem.c_str());
            app.Detach();
            return 2;
        }
        endedLoading = state != ReopeningState::GameIn ||
                       (options.window.frames > 0 && loadingFrames >= options.window.frames);
    }
    if (options.race && fromMenus && !garageOpening && !WaitForLanding(runtime, recordFrame)) {
        std::fprintf(stderr, "traffic-racer: the landing menu did not open\n");
        app.Detach();
        return 2;
    }
    if (options.race && !endedLoading) {
        // One frame wakes and starts the scene's managers (the screen manager opens its landing
        // page when it starts), then the choice is made as the menus would make it.
        // The landing menu is drawn and shown before the presses go through the screens.
        timings.BeforeFrame();
        runtime.Frame();
        recordFrame();
        app.window().Swap();
        timings.AfterFrame();
        std::string problem;
        const auto frame = [&runtime, &timings, &recordFrame] {
            timings.BeforeFrame();
            runtime.Frame();
            recordFrame();
            timings.AfterFrame(false);
        };
        const bool chosen =
            game::GamePlay::Instance() && ChooseRace(ParseGameMode(options.mode).value_or(game::GameMode::Single),
                                                     options.world, options.car, problem, frame, nullptr, options.bet,
                                                     options.open);
        if (!chosen) {
            std::fprintf(stderr, "traffic-racer: %s\n", problem.empty() ? "the scene holds no race" : problem.c_str());
            app.Detach();
            return 2;
        }
        watch.garageOpened = garageOpening;
        if (recorder && garageOpening) recorder->RecordProgramPresses(true);
        if (garageOpening && options.throughMenus &&
            !ChooseRace(ParseGameMode(options.mode).value_or(game::GameMode::Single), options.world, options.car,
                        problem, frame, nullptr, options.bet)) {
            std::fprintf(stderr, "traffic-racer: %s\n", problem.c_str());
            app.Detach();
            return 2;
        }
        if (options.raceSeconds > 0.0 && !fromMenus)
            engine::GameObject::Create("RaceTimeLimit")->AddComponent<RaceTimeLimit>()->seconds = options.raceSeconds;
        if (!options.autopilot.empty() || options.bench)
            pilot.emplace(autopilot::ParseDriveMode(options.autopilot).value_or(autopilot::DriveMode::Survive));
    }

    desktop::RunSettings run;
    run.frames = options.window.frames > 0 ? std::max(1, options.window.frames - loadingFrames) : 0;
    run.screenshot = options.window.screenshot;
    run.pace = !fixedFrames;
    if (options.bench) {
        run.seconds = options.benchFrames > 0 ? 0.0 : options.benchSeconds;
        run.recordedFrames = options.benchFrames;
        run.pace = false;
        run.recordFrames = true;
        run.warmupFrames = 60;
        // Counted from where the headless race counts: past the first stretch, where pools, sound
        // buffers and colliders meet their first use (or from the end of a race cut short).
        run.steady = [started = false]() mutable {
            const game::GamePlay* gamePlay = game::GamePlay::Instance();
            const game::PlayerMovement* car = gamePlay ? gamePlay->player.Get() : nullptr;
            const bool live = car && gamePlay->GamePlayStarted;
            started = started || live;
            return (live && car->distance >= RaceSettings().warmUpMetres) || (started && !live);
        };
    }
    run.beforeFrame = [&timings, &pilot] {
        timings.BeforeFrame();
        if (pilot) pilot->Drive();
    };
    const std::optional<game::ReplayWatch::View> pressWatch = ParseWatchView(options.watch);
    int watchShown = 0;  // frames the button to press has shown
    run.afterFrame = [&timings, &recordFrame, &pressWatch, &watchShown, &watch] {
        recordFrame();
        timings.AfterFrame();
        ++watch.framesRun;
        if (!pressWatch || autopilot::UiPresser::FindButton(WatchViewMethod(*pressWatch)).empty()) return;
        // Pressed once the player could have read the results.
        if (++watchShown == WATCH_PRESS_FRAMES) autopilot::UiPresser::PressBound(WatchViewMethod(*pressWatch));
    };
    run.stop = [] { return game::ReplayWatch::Asked() != game::ReplayWatch::View::None; };
    if (!endedLoading) status = app.Run(run);
    if (pilot) pilot->ReleaseAll();
    // The recording ends where the window closed: the playback runs as many frames.
    if (recorder) {
        game::Replay& replay = recorder->replay();
        replay.maxFrames = replay.frames;
        replay.summary = tally.summary();
        replay.finalHash = engine::StateHash::Compute(runtime);
    }
    if (options.bench)
        std::printf("%s\n", FrameBenchJson("play", app,
                                           fmt::format(R"("mode":"{}","world":{},"seed":{},"quality":{},)",
                                                       options.mode, options.world, seed,
                                                       engine::QualitySettings::GetQualityLevel()))
                                .c_str());
    if (options.timings) std::printf("%s\n", timings.Report().c_str());
    // Broken content found while the splash loaded the game scene ends the program as broken
    // content does at start-up.
    if (!game::SplashLoader::LoadFailure().empty()) {
        std::fprintf(stderr, "%s", game::SplashLoader::LoadFailure().c_str());
        status = 2;
    }
    // Closing the window sends the game to the background first, as a phone does: the profile
    // is saved there.
    runtime.NotifyApplicationPause(true);
    runtime.NotifyApplicationQuit();
    engine::PlayerPrefs::Save();
    std::optional<game::Replay> last;
    if (recorder && fromMenus) {
        // One replay per race: the whole session, marked with the race and holding its summary.
        for (size_t i = 0; i < races.count(); ++i) {
            game::Replay race = races.Replay(i, recorder->replay());
            const bool latest = i + 1 == races.count();
            if (!KeepRunReplay(latest ? options.record : std::string(), false, *profile, race) && status == 0) status = 1;
            if (latest) last = std::move(race);
        }
    } else if (recorder) {
        if (!KeepRunReplay(options.record, false, *profile, recorder->replay()) && status == 0) status = 1;
        last = recorder->replay();
    }
    watch.menus = fromMenus;
    watch.view = recorder ? game::ReplayWatch::Take() : game::ReplayWatch::View::None;
    if (!last) watch.view = game::ReplayWatch::View::None;
    if (watch.view != game::ReplayWatch::View::None) watch.replay = std::move(*last);
    recorder.reset();
    app.Detach();
    return saveWatch.Finish(status);
}

}  // namespace
