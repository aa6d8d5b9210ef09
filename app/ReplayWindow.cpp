/*
 * Plays a recorded run again in a fresh world, either headless to find its last hit or drawn in a
 * window at the viewer's pace. Both ways call the replay player from the race runner's beforeFrame
 * and afterFrame hooks, and the runner blocks until the run ends. The window's hook also swaps,
 * sleeps, pauses and counts live race time. Closing the view just stops the drawing: the
 * simulation goes on, so the printed summary and state hash cover the whole run.
 */
#include "app/ReplayWindow.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/PlaybackWorld.h"
#include "app/RaceRunner.h"
#include "app/ReplayCommand.h"
#include "app/ResultsReplay.h"
#include "app/RunTally.h"
#include "desktop/DesktopApp.h"
#include "desktop/EventSink.h"
#include "desktop/audio/OpenAlOutput.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "game/race/FollowPlayer.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ReplayPlayer.h"

namespace {

// The viewer's keys. They never reach the game: the run's own input is the recording's.
struct ViewerKeys final : desktop::EventSink {
    void OnEvent(const SDL_Event& e) override {
        // A held key sends repeat events; without this test, holding Space would flip the pause
        // over and over.
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        switch (e.key.keysym.sym) {
            case SDLK_SPACE:
            case SDLK_p: paused = !paused; break;
            case SDLK_f: fast = !fast; break;
            // Presses are counted here and applied by the frame hook, so two presses between
            // frames still move the view on twice.
            case SDLK_c: ++cameraPresses; break;
            case SDLK_ESCAPE: done = true; break;
            default: break;
        }
    }
    bool paused = false;
    bool fast = false;
    bool done = false;
    int cameraPresses = 0;
};

// False before the race object exists, so frames spent in loading or menus add nothing to the race
// time.
bool RaceLive() {
    const game::GamePlay* race = game::GamePlay::Instance();
    return race && race->GamePlayStarted;
}

}  // namespace

double LastHitSeconds(const game::Replay& replay) {
    double last = -1.0;
    {
        // The enclosing block destroys the runner, player and world before ForgetPlayback drops
        // the content they were using.
        PlaybackWorld world(replay);
        std::string problem;
        if (!world.LoadScene(problem)) return -1.0;
        game::ReplayPlayer player(world.runtime, replay);
        RaceSettings race;
        ApplyReplaySettings(replay, race);
        double live = 0.0;
        bool wasHit = false;
        race.beforeFrame = [&] { player.BeforeFrame(); };
        race.afterFrame = [&] {
            player.AfterFrame();
            const game::GamePlay* gamePlay = game::GamePlay::Instance();
            const game::PlayerMovement* car = gamePlay ? gamePlay->player.Get() : nullptr;
            // Summed just as WatchReplayInWindow sums liveSeconds, so a time found here can be
            // used as its fromSeconds. A change to one sum needs the same change in the other.
            if (RaceLive()) live += engine::Time::unscaledDeltaTime();
            const bool hit = car && car->IsOnCollisionEffect();
            // The collision effect lasts for several frames, so a hit counts where it begins: an
            // effect seen from 40.0 s to 41.5 s gives 40.0. A later hit overwrites an earlier one.
            if (hit && !wasHit) last = live;
            wasHit = hit;
        };
        // The caller may have muted the console already, so its state is put back instead of being
        // switched on.
        const bool wasMuted = engine::Log::ConsoleMuted();
        engine::Log::SetConsoleMuted(true);
        RaceRunner runner(world.runtime, race);
        runner.Run();
        engine::Log::SetConsoleMuted(wasMuted);
    }
    // The next playback starts from the content and profile as a new process has them.
    ForgetPlayback();
    return last;
}

bool ViewLastHit(const game::Replay& replay, ReplayWindowSettings& settings) {
    constexpr double LEAD_SECONDS = 3.0;
    constexpr double SLOW_MOTION = 0.25;
    const double hit = LastHitSeconds(replay);
    if (hit < 0.0) return false;
    // A hit at 12.5 s starts the view at 9.5 s; one at 2.0 s starts it at 0, as there is no race
    // time before that.
    settings.fromSeconds = std::max(0.0, hit - LEAD_SECONDS);
    settings.speed = SLOW_MOTION;
    return true;
}

int PlayReplayInWindow(const game::Replay& replay, const ReplayWindowSettings& settings) {
    const std::string why = desktop::Window::DisplayProblem();
    if (!why.empty()) {
        std::fprintf(stderr, "No display found: %s. `traffic-racer replay FILE --headless` checks a replay without one.\n",
                     why.c_str());
        return 2;
    }
    desktop::WindowSettings window;
    window.title = "traffic-racer replay";
    // A recording without a usable screen size keeps the window's default size.
    if (replay.screenWidth > 0 && replay.screenHeight > 0) {
        window.width = replay.screenWidth;
        window.height = replay.screenHeight;
    }
    desktop::DesktopApp app;
    std::string error;
    if (!app.Open(window, error)) {
        std::fprintf(stderr, "traffic-racer: %s\n", error.c_str());
        return 2;
    }
    return WatchReplayInWindow(app, replay, settings);
}

int WatchReplayInWindow(desktop::DesktopApp& app, const game::Replay& replay, const ReplayWindowSettings& settings) {
    PlaybackWorld world(replay);
    std::string problem;
    if (!world.LoadScene(problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    // The recording feeds the input; the window's keys are the viewer's.
    app.Attach(world.runtime, false);
    ViewerKeys keys;
    app.AddEventSink(&keys);
    desktop::OpenAlOutput::Install(world.runtime);

    game::ReplayPlayer player(world.runtime, replay);
    RaceSettings race;
    ApplyReplaySettings(replay, race);
    RunTally tally;
    int status = 0;
    int drawn = 0;
    double liveSeconds = 0.0;
    int camerasDone = 0;
    bool closed = false;
    auto next = std::chrono::steady_clock::now();
    race.beforeFrame = [&] { player.BeforeFrame(); };
    race.afterFrame = [&] {
        player.AfterFrame();
        tally.AfterFrame();
        if (RaceLive()) liveSeconds += engine::Time::unscaledDeltaTime();
        if (closed) return;
        app.PumpEvents();
        // Catches up with the presses one view at a time. A press made while no camera exists is
        // used up without effect.
        for (; camerasDone < keys.cameraPresses; ++camerasDone)
            if (game::FollowPlayer* camera = game::FollowPlayer::Current()) camera->ChangeCameraMode();
        // Frames before the starting point return here without a swap or a sleep, so they pass as
        // fast as they can be simulated. Once a frame has been drawn, the view stays on.
        const bool watching = liveSeconds >= settings.fromSeconds || drawn > 0;
        if (!watching) return;
        app.window().Swap();
        ++drawn;
        if (settings.frames > 0 && drawn >= settings.frames) {
            // A failed screenshot sets the exit status but does not cut the run short.
            if (!settings.screenshot.empty() && !app.TakeScreenshot(settings.screenshot)) status = 1;
            closed = true;
            return;
        }
        // Held on the recorded clock: the frame's time at the chosen speed, a quarter of it fast.
        const double speed = keys.fast ? 4.0 * settings.speed : settings.speed;
        const size_t played = player.frame() - 1;
        // Recorded frame times are whole microseconds; a frame beyond the list falls back to the
        // recording's fixed frame time.
        const double step = played < replay.frameMicros.size() ? static_cast<double>(replay.frameMicros[played]) * 1e-6
                                                               : replay.frameSeconds;
        // A 16,667 microsecond frame at speed 0.25 is held for about 0.067 s. The cap keeps a
        // recorded stall of 2 s down to 0.25 s at normal speed. Adding to the previous deadline,
        // not to the present time, lets shorter waits make up for a late frame.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(std::min(step, 0.25) / speed));
        std::this_thread::sleep_until(next);
        // The loop holds the hook itself, so the simulation cannot step while paused. Events are
        // still pumped, or the key that ends the pause would not arrive.
        while (keys.paused && !keys.done && !engine::Application::QuitRequested()) {
            app.PumpEvents();
            app.window().Swap();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            // Moves the deadline along with the pause; otherwise the frames after it would rush to
            // make up the time.
            next = std::chrono::steady_clock::now();
        }
        if (engine::Application::QuitRequested() || keys.done) closed = true;
    };
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    RaceRunner runner(world.runtime, race);
    const RaceReport report = runner.Run();
    // The app holds the address of a local object, so it must let go before this function returns.
    // Detaching comes while the world still exists.
    app.RemoveEventSink(&keys);
    app.Detach();
    // A camera the viewer changed is state of its own; only an unchanged view can tell a divergence.
    const bool judged = keys.cameraPresses == 0;
    if (judged && player.diverged()) std::fprintf(stderr, "traffic-racer: %s\n", player.DifferenceMessage().c_str());
    std::string summary = ReplaySummaryJson(race.playerFlow ? tally.summary() : ReplaySummaryOf(report));
    const bool same = !player.diverged() && report.stateHash == replay.finalHash;
    // Inserted before the closing brace, so the summary must be an object with at least one field.
    // "same" is null when the viewer changed the camera, as the hash then proves nothing.
    summary.insert(summary.size() - 1, fmt::format(R"(,"state_hash":"{}","same":{})", engine::StateHash::Hex(report.stateHash),
                                                   judged ? (same ? "true" : "false") : "null"));
    std::printf("%s\n", summary.c_str());
    // A run that differs is reported in the text and the JSON, but does not change the status.
    return status;
}
