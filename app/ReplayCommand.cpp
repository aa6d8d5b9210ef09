/*
 * Takes a recorded run, rebuilds the conditions it was recorded under, plays its input back and
 * judges whether the outcome is the same. RunReplay loads the recording and checks it against the
 * assets first, then hands it to the window or to PlayBackHeadless. The headless path builds a
 * PlaybackWorld, loads the scene into it, and only then attaches the ReplayPlayer whose hooks
 * surround the frames that PlayRecorded runs. The seed, the preference store and the notification
 * store are set process-wide, so they must be in place before the scene loads. The verdict rests
 * on checkpoints, summary and final state hash together.
 */
#include "app/ReplayCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/RaceRunner.h"
#include "app/PlaybackWorld.h"
#include "app/ReplayWindow.h"
#include "app/KeptRaceTally.h"
#include "app/RaceTimeLimit.h"
#include "app/ResultsReplay.h"
#include "app/RunTally.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/NotificationStore.h"
#include "game/replay/ContentVersion.h"
#include "game/replay/ReplayWatch.h"
#include "game/replay/ReplayCodec.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayPlayer.h"

// The command keeps references to the fields of `options`, so that object must outlive the
// parsing. The two check calls make out-of-range values fail there, before RunReplay sees them.
void AddReplayOptions(CLI::App& command, ReplayOptions& options) {
    command.add_option("file", options.file, "The replay file")->required();
    command.add_flag("--headless", options.headless, "Check the replay without a window and print its summary");
    command.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    command.add_option("--frames", options.frames, "In a window: stop after this many frames drawn");
    command.add_option("--screenshot", options.screenshot, "In a window: write the last frame drawn to this PNG");
    command.add_option("--from", options.from, "In a window: start watching this many seconds into the race")
        ->check(CLI::NonNegativeNumber);
    command.add_option("--speed", options.speed, "In a window: playback speed (0.25 is slow motion)")
        ->check(CLI::Range(0.05, 8.0));
    command.add_flag("--last-hit", options.lastHit, "In a window: watch the last hit in slow motion, from a few seconds before it");
}

// Copies out the totals that a recording stores, so that a finished run can be compared with one.
// The end is kept as a plain integer and ReplaySummaryJson casts it back to RunEnd.
game::Replay::Summary ReplaySummaryOf(const RaceReport& r) {
    game::Replay::Summary s;
    s.distance = r.distance;
    s.score = r.score;
    s.coins = r.coins;
    s.overtakes = r.overtakes;
    s.health = r.health;
    s.checkpoints = r.checkpoints;
    s.hits = r.hits;
    s.raceSeconds = r.raceSeconds;
    s.end = static_cast<int32_t>(r.end);
    return s;
}

void ApplyReplaySettings(const game::Replay& replay, RaceSettings& race) {
    // Empty means the scene already loaded: PlaybackWorld::LoadScene has done that before the run
    // starts.
    race.scene.clear();
    race.mode = replay.mode;
    race.world = replay.world;
    race.car = replay.car;
    race.bet = replay.bet;
    race.watch = replay.watched;
    race.seconds = replay.seconds;
    race.maxFrames = replay.maxFrames;
    race.resurrections = replay.resurrections;
    // The keys come from the recording through `beforeFrame`; an autopilot driving as well would
    // change the run.
    race.autopilot = false;
    race.playerFlow = replay.flow != game::Replay::Flow::Runner;
    // The recorded seconds mean two things. For a Runner recording they are the runner's own cap;
    // for the other flows they are the window's race time limit. A recorded 60 in a player's run
    // therefore ends up in windowRaceSeconds, while `seconds` goes back to its default of 300.
    if (race.playerFlow) {
        race.seconds = RaceSettings().seconds;
        race.windowRaceSeconds = replay.seconds;
    }
}

// Doubled braces are literal ones to fmt. Distance is rounded to whole metres, so 1233.6 and
// 1234.4 both print as 1234: two summaries can look alike here and still compare as different.
std::string ReplaySummaryJson(const game::Replay::Summary& s) {
    return fmt::format(R"({{"ended":"{}","distance":{:.0f},"score":{},"coins":{},"overtakes":{},"health":{},)"
                       R"("checkpoints":{},"hits":{},"race_seconds":{:.2f}}})",
                       RunEndName(static_cast<RunEnd>(s.end)), s.distance, s.score, s.coins, s.overtakes, s.health,
                       s.checkpoints, s.hits, s.raceSeconds);
}

// Writes to up to two places: the file named by `record`, if any, then the library in the
// profile's folder. A failed write to the named file returns at once, without trying the library.
bool KeepRunReplay(const std::string& record, bool noReplay, const engine::PreferenceStore& profile,
                   const game::Replay& replay) {
    std::string problem;
    if (!record.empty() && !game::ReplayLibrary::WriteAtomically(record, game::ReplayCodec::Encode(replay), problem)) {
        std::fprintf(stderr, "traffic-racer: the replay was not kept: %s\n", problem.c_str());
        return false;
    }
    // Having nowhere to keep the replay, or being told not to, counts as success.
    if (noReplay || !profile.IsPersistent()) return true;
    game::ReplayLibrary library(game::ReplayLibrary::FolderOf(profile.Path()));
    if (library.Keep(replay, problem).empty()) {
        std::fprintf(stderr, "traffic-racer: the replay was not kept: %s\n", problem.c_str());
        return false;
    }
    return true;
}

namespace {

// Each value goes through the setter of its recorded type, so the game reads it back as the type
// it was saved with.
void FillProfile(const game::Replay& replay, engine::PreferenceStore& store) {
    for (const game::Replay::ProfileValue& v : replay.profile) {
        switch (v.type) {
            case game::Replay::ProfileValue::Type::Int:
                store.SetInt(v.key, v.intValue);
                break;
            case game::Replay::ProfileValue::Type::Float:
                store.SetFloat(v.key, v.floatValue);
                break;
            case game::Replay::ProfileValue::Type::String:
                store.SetString(v.key, v.text);
                break;
        }
    }
}

}  // namespace

// On a content mismatch `replay` has already been filled although the result is false, so callers
// must go by the return value.
bool LoadReplayForPlayback(const std::string& file, const std::string& assets, game::Replay& replay,
                           std::string& problem) {
    if (!game::ReplayLibrary::Load(file, replay, problem)) return false;
    // The root must be set before the content version is taken, because the version describes the
    // assets found there. It stays set for the scene load that follows.
    engine::AssetPaths::SetRoot(assets);
    const uint64_t content = game::ContentVersion::Current();
    if (replay.contentVersion != content) {
        problem = fmt::format("{}: the replay was recorded with other content (version {}; these assets are {}), so "
                              "it cannot play the same run",
                              file, engine::StateHash::Hex(replay.contentVersion), engine::StateHash::Hex(content));
        return false;
    }
    return true;
}

// Without a list of frame times each step is the fixed frameSeconds; otherwise the recorded steps
// are used one by one, so that uneven frames advance the simulation as they did before.
std::unique_ptr<engine::Clock> PlaybackClock(const game::Replay& replay) {
    if (replay.frameMicros.empty()) return std::make_unique<engine::ManualClock>(replay.frameSeconds);
    return std::make_unique<engine::StepListClock>(replay.frameMicros, replay.frameSeconds);
}

PlaybackWorld::PlaybackWorld(const game::Replay& replay)
    : flow(replay.flow),
      garageOpening(replay.opening.garage),
      runtime(PlaybackClock(replay)), physics(runtime), profile(engine::PreferenceStore::OpenInMemory()) {
    // Seeded before a scene exists, so that random draws made while loading follow the recording
    // too.
    SeedRace(replay.seed);
    engine::AudioSystem::Install(runtime);
    // The store lives in memory and starts empty: playback sees only the recorded values, and
    // whatever the run saves never reaches the viewer's own profile.
    FillProfile(replay, *profile);
    engine::PlayerPrefs::SetStore(profile.get());
    notifications = engine::NotificationStore::OpenInMemory();
    engine::NotificationStore::Install(notifications.get());
    // A zero size or a negative quality leaves the current setting as it is.
    if (replay.screenWidth > 0 && replay.screenHeight > 0) engine::Screen::SetSize(replay.screenWidth, replay.screenHeight);
    if (replay.quality >= 0) engine::QualitySettings::SetQualityLevel(replay.quality);
    game::ReplayWatch::SetOffered(true);
}

PlaybackWorld::~PlaybackWorld() {
    // What the recording's own presses asked for is not the viewer's.
    game::ReplayWatch::SetOffered(false);
    // Both stores were installed as raw pointers to objects this world owns, so they are taken out
    // before the members are destroyed.
    engine::NotificationStore::Install(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
}


bool PlaybackWorld::LoadScene(std::string& problem) {
    const bool wasMuted = engine::Log::ConsoleMuted();
    engine::Log::SetConsoleMuted(true);
    engine::LoadResult settings = engine::ProjectSettings::Load();
    // A garage opening takes precedence and starts from the reopening scene. Otherwise a Menus
    // recording starts from the first build scene, when the settings list one, and the rest start
    // straight in "Game".
    std::string scene = garageOpening ? REOPENING_SCENE : "Game";
    if (settings && flow == game::Replay::Flow::Menus && !garageOpening) {
        const auto& scenes = engine::ProjectSettings::Current().BuildScenes();
        if (!scenes.empty()) scene = scenes.front();
    }
    // When the settings fail to load, their result stands in for the scene's, so the lines below
    // report the real cause and no scene load is tried.
    engine::LoadResult loaded = settings ? engine::SceneManager::LoadScene(scene) : settings;
    engine::Log::SetConsoleMuted(wasMuted);
    if (loaded) return true;
    for (const std::string& line : loaded.Lines()) problem += (problem.empty() ? "" : "\n") + line;
    return false;
}

RaceReport PlayRecorded(engine::Runtime& runtime, const game::Replay& replay, const RaceSettings& race) {
    // Runner and window recordings follow the fixed course of RaceRunner. A Menus recording may
    // wander through any screens, so it gets the plain frame loop below.
    if (replay.flow != game::Replay::Flow::Menus) {
        RaceRunner runner(runtime, race);
        return runner.Run();
    }
    engine::InputSystem input;
    runtime.AddSystem(&input);
    RaceReport report;
    const auto start = std::chrono::steady_clock::now();
    RunTally races;
    bool limited = false;
    // Input is fed before the runtime steps and the state is looked at afterwards; swapping these
    // would shift the input by a frame against its recording.
    const auto frame = [&] {
        if (race.beforeFrame) race.beforeFrame();
        runtime.Frame();
        if (race.afterFrame) race.afterFrame();
        races.AfterFrame();
        ++report.frames;
    };
    if (replay.opening.garage) {
        // The game opened again behind its loading screen, and the program pressed the way back to
        // the garage itself; the recording has the rest.
        const game::Replay::Opening& at = replay.opening;
        if (!WaitForGameScene(frame, static_cast<int>(replay.maxFrames), &report.screens, report.problem) ||
            !OpenGarage(at.mode, at.world, at.car, at.bet, frame, &report.screens, report.problem)) {
            report.end = RunEnd::Failed;
            return report;
        }
    }
    // Frames spent on the garage opening are already counted: with maxFrames 3000 and 400 used
    // there, 2600 are left to run here.
    while (report.frames < replay.maxFrames) {
        frame();
        // The window's race time limit came with the session's first race, and comes again.
        if (race.windowRaceSeconds > 0.0 && !limited && races.raceBegan()) {
            // Set once, so a second race in the same session gets no limit.
            limited = true;
            engine::GameObject::Create("RaceTimeLimit")->AddComponent<RaceTimeLimit>()->seconds = race.windowRaceSeconds;
        }
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.end = RunEnd::FrameLimit;
    // As the window left it when it closed.
    report.stateHash = engine::StateHash::Compute(runtime);
    // Follows the hash, because the game's own handlers for going to the background could change
    // the state being compared.
    runtime.NotifyApplicationPause(true);
    runtime.RemoveSystem(&input);
    return report;
}

// False only means that the scene did not load. A replay that plays to its end but comes out
// differently still returns true, with `same` false and the reason in `difference`.
bool PlayBackHeadless(const game::Replay& replay, HeadlessPlayback& out) {
    PlaybackWorld world(replay);
    if (!world.LoadScene(out.problem)) return false;
    game::ReplayPlayer player(world.runtime, replay);
    RaceSettings race;
    ApplyReplaySettings(replay, race);
    KeptRaceTally tally(replay);
    race.beforeFrame = [&player] { player.BeforeFrame(); };
    race.afterFrame = [&player, &tally] {
        player.AfterFrame();
        tally.AfterFrame();
    };
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    out.report = PlayRecorded(world.runtime, replay, race);
    // For a Menus recording PlayRecorded leaves the report's race totals at their defaults, so
    // player flows take the summary from the tally.
    out.summary = race.playerFlow ? tally.summary() : ReplaySummaryOf(out.report);
    out.checkpointsMatched = player.checkpointsMatched();
    out.firstDifference = player.firstDifference();
    // All three must hold: a run can match at every checkpoint and still drift after the last one,
    // which the summary or the final hash then shows.
    out.same = !player.diverged() && out.summary == replay.summary && out.report.stateHash == replay.finalHash;
    // The player's message is preferred because it belongs to the first point of difference; the
    // general text is for runs that differ only at the end.
    if (player.diverged()) out.difference = player.DifferenceMessage();
    else if (!out.same) out.difference = "the replay ends differently from its recording";
    return true;
}

// Returns 0 when the headless run matches, 1 when it differs or has no hit to show, and 2 when the
// replay or its scene cannot be loaded. In a window the result is whatever PlayReplayInWindow
// returns.
int RunReplay(const ReplayOptions& options) {
    game::Replay replay;
    std::string problem;
    if (!LoadReplayForPlayback(options.file, options.assets, replay, problem)) {
        std::fprintf(stderr, "traffic-racer: %s\n", problem.c_str());
        return 2;
    }
    if (!options.headless) {
        ReplayWindowSettings window;
        window.frames = options.frames;
        window.screenshot = options.screenshot;
        window.fromSeconds = options.from;
        window.speed = options.speed;
        if (options.lastHit && !ViewLastHit(replay, window)) {
            std::fprintf(stderr, "traffic-racer: %s: the run has no hit to watch\n", options.file.c_str());
            return 1;
        }
        return PlayReplayInWindow(replay, window);
    }

    HeadlessPlayback played;
    if (!PlayBackHeadless(replay, played)) {
        std::fprintf(stderr, "%s\n", played.problem.c_str());
        return 2;
    }
    const RaceReport& report = played.report;
    const bool same = played.same;
    // Printed for matching and differing runs alike, on standard output, while the reason for a
    // difference goes to standard error. A first difference of 0 stands for none and is written as
    // null.
    std::printf("%s\n",
                fmt::format(R"({{"replay":{{"mode":"{}","world":{},"car":{},"seed":{},"frames":{},"checkpoints":{},)"
                            R"("checkpoints_matched":{},"first_difference_frame":{},"same":{}}},"run":{},"recorded":{},)"
                            R"("simulation":{{"frames":{},"state_hash":"{}","recorded_state_hash":"{}"}},)"
                            R"("performance":{{"wall_seconds":{:.3f},"frames_per_second":{:.0f}}}}})",
                            game::ReplayModeName(replay.mode), replay.world, replay.car, replay.seed, replay.frames,
                            replay.checkpoints.size(), played.checkpointsMatched,
                            played.firstDifference ? std::to_string(played.firstDifference) : std::string("null"),
                            same ? "true" : "false", ReplaySummaryJson(played.summary), ReplaySummaryJson(replay.summary),
                            report.frames, engine::StateHash::Hex(report.stateHash),
                            engine::StateHash::Hex(replay.finalHash), report.wallSeconds,
                            report.wallSeconds > 0 ? static_cast<double>(report.frames) / report.wallSeconds : 0.0)
                    .c_str());
    if (same) return 0;
    std::fprintf(stderr, "traffic-racer: %s\n", played.difference.c_str());
    return 1;
}
