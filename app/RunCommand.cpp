/*
 * Runs a game scene headless from the command line's options and prints the result as one JSON
 * line. RaceHeadless loads the scene, steps it plainly if it holds no race, and otherwise runs and
 * records a race. If the results page asked for the replay, the summary is held back in a
 * PendingWatch. RunHeadless then has the replay played and the garage reopened, adds the outcome
 * to the summary and prints it. The exit status tells a failed run (1) from one that could not be
 * set up (2).
 */
#include "app/RunCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/Autopilot.h"
#include "app/HeadlessSession.h"
#include "app/NumberOption.h"
#include "app/ProcessStats.h"
#include "app/ProfileSaveWatch.h"
#include "app/RaceOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/NotificationStore.h"
#include "game/frontend/GameSettings.h"
#include "game/foundation/ObjectsPool.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "app/ReplayCommand.h"
#include "app/ResultsReplay.h"
#include "engine/core/Application.h"
#include "game/replay/ContentVersion.h"
#include "game/replay/ReplayCodec.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayWatch.h"

namespace {

std::string JsonText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int StepScene(const RunOptions& options, engine::Runtime& runtime, const std::string& scene) {
    // With no frame cap given, 600 frames at 1/60 s make 10 simulated seconds.
    const int frames = options.frames > 0 ? options.frames : 600;
    // Wall time measures the simulation's own speed; the simulation never reads it.
    auto start = std::chrono::steady_clock::now();
    runtime.RunFrames(frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double simulated = frames * options.frameSeconds;
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // The doubled braces are fmt's escape for literal ones. A wall time of zero gives rates of 0
    // instead of a division by zero.
    std::printf("%s\n", fmt::format(R"({{"scene":{},"frames":{},"simulated_seconds":{:.3f},"objects":{},"routines":{},)"
                                    R"("wall_seconds":{:.6f},"frames_per_second":{:.1f},"times_real_time":{:.1f}}})",
                                    JsonText(scene), frames, simulated, active ? active->ObjectCount() : 0,
                                    runtime.Routines().ActiveCount(), wall, wall > 0 ? frames / wall : 0.0,
                                    wall > 0 ? simulated / wall : 0.0)
                            .c_str());
    return 0;
}

}  // namespace

// Builds a fragment, not a whole document: it starts with a comma and has to follow another field
// of an object. Without hashes it is empty, and the field is left out of the summary.
std::string FrameHashesJson(const RaceReport& r) {
    if (r.hashes.empty()) return {};
    std::string out = R"(,"state_hashes":[)";
    for (size_t i = 0; i < r.hashes.size(); ++i)
        out += fmt::format(R"({}{{"frame":{},"hash":"{}"}})", i ? "," : "", r.hashes[i].frame,
                           engine::StateHash::Hex(r.hashes[i].hash));
    return out + "]";
}

void AddRunOptions(CLI::App& command, RunOptions& options) {
    AddRaceChoiceOptions(command, options.mode, options.world, options.car, options.bet);
    // A fresh object supplies the defaults quoted in the help, so the text follows the struct when
    // a default changes.
    const RunOptions defaults;
    AddNumberOption(command, "--seed", options.seed,
                    fmt::format("Seed of the random sources (default: {})", defaults.seed), 0u);
    AddNumberOption(command, "--seconds", options.seconds,
                    fmt::format("Most seconds of live race time to simulate (default: {})", defaults.seconds), 0.1,
                    360000.0);
    command.add_option("--profile", options.profile, "Profile database file (default: a throwaway in-memory profile)");
    // Zero is a real choice here: RaceHeadless takes a value of 0 or more as given and a negative
    // one as not given.
    AddNumberOption(command, "--coins", options.coins,
                    "Coins of the throwaway profile before the menus, to race cars and worlds not bought yet", 0,
                    2000000000);
    command.add_option("--driver", options.driver, "Autopilot: survive (avoid traffic) or seek (drive into it)")
        ->check(DriverCheck());
    AddNumberOption(command, "--resurrect", options.resurrect,
                    "Resurrections to buy on the results page (100 coins each; default: none)", 0, 1000);
    // The least value is 1 because StepScene reads 0 as no cap given.
    AddNumberOption(command, "--frames", options.frames,
                    "Most frames to simulate (default: no cap; a scene without a race steps 600)", 1, 100000000);
    AddNumberOption(command, "--frame-time", options.frameSeconds,
                    fmt::format("Seconds per frame of the manual clock (default: 1/60 = {:.4f})", defaults.frameSeconds),
                    0.001, 1.0);
    // As with the coins, 0 is a real setting, an empty road; a negative value leaves the profile's
    // own.
    AddNumberOption(command, "--density", options.density,
                    "Free-ride traffic density in percent, 0 (an empty road) to 100 (default: the profile's setting)",
                    0, 100);
    AddNumberOption(command, "--traffic-speed", options.trafficSpeed,
                    "Free-ride traffic speed in percent, 50 to 150 (default: the profile's setting)", 50, 150);
    command.add_option("--scene", options.scene, "Scene to load from the assets folder (default: Game)");
    command.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    command.add_option("--hash-every", options.hashEvery, "Print the whole-state hash every N frames as well")
        ->check(CLI::Range(int64_t{1}, int64_t{100000000}));
    command.add_option("--record", options.record, "Write the run's replay to this file");
    command.add_flag("--no-replay", options.noReplay, "Keep no replay of the run beside the profile");
    // The accepted names must match those of ParseWatchView; a name it does not know would run the
    // race without pressing the button.
    command.add_option("--watch", options.watch,
                       "Press the results page's replay button (replay, or last-hit), play the replay back and "
                       "return to the garage")
        ->check(CLI::IsMember({"replay", "last-hit"}));
}

// Turns the report into one JSON object without changing it. The caller supplies the peak memory
// because it has to be read right after the race, before a playback can raise it.
std::string RaceSummaryJson(const RunOptions& options, const RaceReport& r, double peakResidentMb) {
    const game::GameMode mode = ParseGameMode(options.mode).value_or(game::GameMode::Single);
    std::string pools;
    for (size_t t = 0; t < RaceReport::POOL_TYPES; ++t) {
        // Pools with a peak size of zero are left out, so a reader must take a missing name as
        // unused.
        if (r.poolPeak[t] == 0) continue;
        pools += fmt::format(R"({}{}:{{"size":{},"peak_in_use":{}}})", pools.empty() ? "" : ",",
                             JsonText(game::ObjectsPool::ObjectTypeName(static_cast<game::ObjectsPool::ObjectType>(t))),
                             r.poolPeak[t], r.poolPeakInUse[t]);
    }
    // Gives null when no frames were measured, since 0 would claim a measurement. Three
    // allocations over 1,200 frames give 0.0025.
    const std::string perFrame =
        r.measuredFrames > 0
            ? fmt::format("{:.4f}", static_cast<double>(r.measuredAllocations) / static_cast<double>(r.measuredFrames))
            : std::string("null");
    // The arguments below must keep the order of the placeholders. The mode, the run's end and the
    // hash go in without JsonText, so their names must need no escaping; the driver is free text
    // and goes through it.
    std::string out = fmt::format(
        R"({{"mode":"{}","world":{},"car":{},"seed":{},"driver":{},)"
        R"("run":{{"ended":"{}","distance":{:.0f},"overtakes":{},"high_speed_seconds":{:.2f},"wrong_lane_seconds":{:.2f},)"
        R"("coins":{},"score":{},"total_reward":{},"health":{},"checkpoints":{},"hits":{},"resurrections":{},)"
        R"("race_seconds":{:.2f}}},"profile":{{"coins_before":{},"coins":{},"level":{},"level_progress":{:.3f},)"
        R"("best_score_before":{},"best_score":{}}},)"
        R"("simulation":{{"frames":{},"simulated_seconds":{:.3f},"pools":{{{}}},)"
        R"("measured_frames":{},"allocations_after_warm_up":{},"allocations_per_frame":{},)"
        R"("slow_motion_taps":{},"nitro_presses":{},"state_hash":"{}"{}}},)",
        GameModeName(mode), options.world, options.car, options.seed, JsonText(options.driver), RunEndName(r.end),
        r.distance, r.overtakes, r.highSpeedSeconds, r.wrongLaneSeconds, r.coins, r.score, r.totalReward, r.health,
        r.checkpoints, r.hits, r.resurrections, r.raceSeconds, r.profileCoinsBefore, r.profileCoins, r.profileLevel,
        r.profileProgress, r.bestScoreBefore, r.bestScore, r.frames, r.simulatedSeconds, pools, r.measuredFrames,
        r.measuredAllocations, perFrame, r.slowMotionTaps, r.nitroPresses, engine::StateHash::Hex(r.stateHash),
        FrameHashesJson(r));
    // Kept apart from the simulation block because these figures depend on the machine and its
    // load.
    out += fmt::format(
        R"("performance":{{"wall_seconds":{:.3f},"frames_per_second":{:.0f},"times_real_time":{:.1f},"peak_rss_mb":{:.1f}}})",
        r.wallSeconds, r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0.0,
        r.wallSeconds > 0 ? r.simulatedSeconds / r.wallSeconds : 0.0, peakResidentMb);
    std::string screens;
    for (const std::string& screen : r.screens) screens += (screens.empty() ? "" : ",") + JsonText(screen);
    out += ",\"screens\":[" + screens + "]";
    // The bet block appears just in a Multi race, so readers must not count on it.
    if (mode == game::GameMode::Multi)
        out += fmt::format(R"(,"bet":{{"index":{},"stake":{},"player_seconds":{:.2f},"rival_seconds":{:.2f},)"
                           R"("rival_finished":{},"winner":"{}","coins_before":{},"coins_after":{}}})",
                           r.bet.index, r.bet.stake, r.bet.playerSeconds, r.bet.rivalSeconds,
                           r.bet.rivalFinished ? "true" : "false", r.bet.playerWon ? "player" : "rival",
                           r.profileCoinsBefore, r.profileCoins);
    std::string windows;
    for (const RaceReport::Window& w : r.windows)
        windows += fmt::format(R"({}{{"metres":{:.0f},"hits":{},"traffic":{:.2f}}})", windows.empty() ? "" : ",",
                               w.metres, w.hits, w.MeanTraffic());
    out += fmt::format(R"(,"timeline":{{"window_seconds":{:.0f},"windows":[{}]}})", RaceReport::WINDOW_SECONDS, windows);
    // Present just when something went wrong; the text may hold line breaks and quotes, hence
    // JsonText.
    if (!r.problem.empty()) out += ",\"problem\":" + JsonText(r.problem);
    // The closing brace must stay the last character: RunHeadless inserts the watched block right
    // before it.
    return out + "}";
}

namespace {

// A run whose results page asked for its replay: the summary waits until it has played.
struct PendingWatch {
    // None means there is nothing to play back: the summary is already printed or the run stopped
    // before it had one.
    game::ReplayWatch::View view = game::ReplayWatch::View::None;
    // A copy of its own, since the recorder ends with RaceHeadless and the playback starts after
    // that.
    game::Replay replay;
    RaceReport report;
    double peakMb = 0.0;
};

// Sets up a session, then either steps a scene without a race or runs and records one. It prints
// the summary itself unless a replay was asked for; then it fills pending and leaves the printing
// to RunHeadless.
int RaceHeadless(const RunOptions& options, PendingWatch& pending) {
    const std::optional<game::GameMode> mode = ParseGameMode(options.mode);

    // Refused before a session opens the profile, so a wrong combination leaves the file
    // untouched.
    if (options.coins >= 0 && !options.profile.empty()) {
        std::fprintf(stderr, "traffic-racer: --coins sets the coins of the throwaway profile; a --profile keeps its own\n");
        return 2;
    }

    HeadlessSession session(options.assets, options.frameSeconds, options.profile);
    if (!session.AssetsFound()) {
        std::fprintf(stderr, "traffic-racer: no assets found in %s (neither ProjectSettings.json nor scenes/)\n",
                     options.assets.c_str());
        return 2;
    }
    engine::Runtime& runtime = session.runtime();
    // Seeded before the scene loads, so random numbers drawn while its objects wake come from this
    // seed too.
    SeedRace(options.seed);
    // Stored ahead of the load as well, so the scene starts with the requested coins in the
    // profile.
    if (options.coins >= 0) game::PlayerDataPersistant::SetStoredCoins(options.coins);
    const ProfileSaveWatch saveWatch(session.profile());
    // The options hold for this run only: the profile's own settings are not rewritten.
    if (options.density >= 0) game::GameSettings::Current().trafficDensity = options.density;
    if (options.trafficSpeed >= 0) game::GameSettings::Current().trafficSpeed = options.trafficSpeed;
    const engine::LoadResult loaded = session.Load(options.scene);
    if (!loaded) return ReportBrokenContent(loaded);
    const std::string& scene = session.SceneName();

    // A scene without a race takes no driver and makes no recording; it is stepped, the
    // preferences are saved and the run ends here.
    if (!game::GamePlay::Instance()) {
        const int status = StepScene(options, runtime, scene);
        engine::PlayerPrefs::Save();
        return saveWatch.Finish(status);
    }

    RaceSettings race;
    race.scene.clear();  // loaded above
    // An unknown mode falls back to Single, and an unknown driver below to Survive.
    race.mode = mode.value_or(game::GameMode::Single);
    race.world = options.world;
    race.car = options.car;
    race.bet = options.bet;
    race.driver = autopilot::ParseDriveMode(options.driver).value_or(autopilot::DriveMode::Survive);
    race.seconds = options.seconds;
    race.maxFrames = options.frames;
    race.resurrections = options.resurrect;
    race.hashEvery = options.hashEvery;
    race.watch = ParseWatchView(options.watch).value_or(game::ReplayWatch::View::None);
    // Set just when this build counts allocations; otherwise the runner gets no counter to read.
    if (process_stats::AllocationsCounted()) race.allocationCount = &process_stats::AllocationCount;

    game::Replay start;
    start.contentVersion = game::ContentVersion::Current();
    start.seed = options.seed;
    // Taken from the race settings, not the options, so the recording holds the values after their
    // fallbacks.
    start.mode = race.mode;
    start.world = race.world;
    start.car = race.car;
    start.bet = race.bet;
    start.watched = race.watch;
    start.frameSeconds = options.frameSeconds;
    start.seconds = race.seconds;
    start.maxFrames = race.maxFrames;
    start.resurrections = race.resurrections;
    start.screenWidth = engine::Screen::width();
    start.screenHeight = engine::Screen::height();
    // The recorder takes over the start data, so start must not be read after this line. It is
    // built once the scene is loaded and before the first frame of the race.
    game::ReplayRecorder recorder(runtime, std::move(start), session.profile());
    // The hook holds a reference, so the recorder has to outlive the run.
    race.afterFrame = [&recorder] { recorder.AfterFrame(); };
    // The run is recorded: the results page offers its replay.
    game::ReplayWatch::SetOffered(true);

    // Information lines (checkpoints and the like) would drown the summary; warnings still show.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    RaceRunner runner(runtime, race);
    RaceReport report = runner.Run();
    // The summary and the final hash are known just now. They must be in place before the replay
    // is copied to pending or written out, as a playback is compared with them.
    recorder.replay().summary = ReplaySummaryOf(report);
    recorder.replay().finalHash = report.stateHash;
    const game::ReplayWatch::View asked = game::ReplayWatch::Take();
    // Switched off ahead of the return for rejected settings, so both ways out leave it off.
    game::ReplayWatch::SetOffered(false);
    // Rejected settings mean that no race was run: no summary is printed and no replay kept.
    if (runner.settingsRejected()) {
        std::fprintf(stderr, "traffic-racer: %s\n", report.problem.c_str());
        return 2;
    }
    // Bytes to units of 1024 * 1024: 157,286,400 bytes give 150.0.
    const double peakMb = static_cast<double>(process_stats::PeakResidentBytes()) / (1024.0 * 1024.0);
    if (asked != game::ReplayWatch::View::None) {
        pending.view = asked;
        // Copied and not moved, because KeepRunReplay below still reads the recorder's replay.
        pending.replay = recorder.replay();
        pending.report = report;
        pending.peakMb = peakMb;
    } else {
        std::printf("%s\n", RaceSummaryJson(options, report, peakMb).c_str());
    }
    // Comes before the check for a failed run, so the recording of a failed run is kept as well.
    if (!KeepRunReplay(options.record, options.noReplay, session.profile(), recorder.replay()))
        return saveWatch.Finish(1);
    if (report.end != RunEnd::Failed) return saveWatch.Finish(0);
    std::fprintf(stderr, "traffic-racer: %s\n", report.problem.c_str());
    return 1;
}

// The replay the results page asked for plays back headless to its end, on an engine of its own
// once the race's is gone, and then the game opens again at the garage, on a new session of the
// same profile: ,"watched":{...} for the summary. A playback that differs from the run, or a
// garage that does not open, is the run's problem.
std::string WatchThenOpenGarage(const RunOptions& options, PendingWatch& pending) {
    // The race has left its content and player data loaded; the playback must start without them.
    ForgetPlayback();
    HeadlessPlayback played;
    const bool started = PlayBackHeadless(pending.replay, played);
    // Dropped again, so the garage opens on the profile as stored and not on what the playback
    // left in memory.
    ForgetPlayback();
    // A playback that never started has no difference to tell, just the reason it could not load.
    std::string problem = started ? played.difference : played.problem;
    RaceReport& report = pending.report;
    bool reopened = false;
    {
        HeadlessSession session(options.assets, options.frameSeconds, options.profile);
        engine::Runtime& runtime = session.runtime();
        const engine::LoadResult loaded = session.Load(REOPENING_SCENE);
        std::string why;
        const auto frame = [&runtime] { runtime.Frame(); };
        // The order matters: OpenGarage needs the game scene that WaitForGameScene lets in, and a
        // failed load skips both. The screens passed on the way join those of the race in the same
        // report.
        reopened = loaded && WaitForGameScene(frame, REOPENING_FRAMES, &report.screens, why) &&
                   OpenGarage(pending.replay.mode, pending.replay.world, pending.replay.car, pending.replay.bet, frame,
                              &report.screens, why);
        for (const std::string& line : loaded.Lines()) why += (why.empty() ? "" : "\n") + line;
        // A garage that did not open replaces the playback's difference, as the report has room
        // for one problem.
        if (!reopened) problem = why.empty() ? std::string("the game scene did not load again") : why;
        // Saved inside the block, while the session that owns the profile is still alive.
        engine::PlayerPrefs::Save();
    }
    // Either failure turns the whole run into a failed one, even if the race itself ended well.
    // This changes the pending report, so the summary must be built after this function returns.
    if (!reopened || !played.same) {
        report.end = RunEnd::Failed;
        report.problem = "watching the replay: " + problem;
    }
    // Another fragment with a leading comma, to go inside the summary's outer object.
    return fmt::format(R"(,"watched":{{"view":"{}","frames":{},"state_hash":"{}","same":{},"returned":{}}})",
                       WatchViewName(pending.view), played.report.frames, engine::StateHash::Hex(played.report.stateHash),
                       played.same ? "true" : "false", reopened ? "true" : "false");
}

}  // namespace

int RunHeadless(const RunOptions& options) {
    PendingWatch pending;
    // The race's session ends when this call returns, so the playback does not share an engine
    // with it.
    const int status = RaceHeadless(options, pending);
    // This also covers runs that stopped early with status 2, which have no summary to print.
    if (pending.view == game::ReplayWatch::View::None) return status;
    // Must come before the summary is built, because it adds screens to the report and may set its
    // end and problem.
    const std::string watched = WatchThenOpenGarage(options, pending);
    std::string summary = RaceSummaryJson(options, pending.report, pending.peakMb);
    // Goes in before the last brace: {"mode":"x"} becomes {"mode":"x","watched":{...}}.
    summary.insert(summary.size() - 1, watched);
    std::printf("%s\n", summary.c_str());
    if (pending.report.end != RunEnd::Failed) return status;
    std::fprintf(stderr, "traffic-racer: %s\n", pending.report.problem.c_str());
    // A failed playback or garage turns 0 into 1; a status the race had already set is kept.
    return status == 0 ? 1 : status;
}
