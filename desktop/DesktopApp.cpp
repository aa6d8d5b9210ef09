/*
 * Opens the window with its renderer and UI, hooks them into a runtime as systems, and drives the
 * frame loop until something ends it. Open has to succeed and Attach has to follow before Run,
 * which otherwise returns 1 at once. Each drawn pass of Run pumps events, brings the window and
 * the engine's Screen into agreement, runs one runtime frame, takes any screenshot, swaps and then
 * paces. Window events update the focus and minimised flags, and the loop reads the latter to
 * decide whether to draw.
 */
#include "desktop/DesktopApp.h"

#include <algorithm>
#include <chrono>

#include "desktop/Screenshot.h"
#include "engine/core/AllocationCount.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace desktop {

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The desktop's own opener (xdg-open on Linux) shows the page in the player's browser.
void OpenInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) engine::Log::Warningf("Could not open {}: {}", url, SDL_GetError());
}

}  // namespace

DesktopApp::~DesktopApp() {
    Detach();
    engine::Application::SetUrlHandler(nullptr);
}

bool DesktopApp::Open(const WindowSettings& settings, std::string& error) {
    _renderer.SetPhases(&_phases);
    _ui.SetPhases(&_phases);
    if (!_window.Open(settings, error)) return false;
    _vsyncWanted = settings.vsync;
    engine::QualitySettings::SetVSyncCount(settings.vsync ? 1 : 0);
    // Requests counted before this point are treated as seen, so only later ones change the window
    // mode.
    _resolutionRequests = engine::Screen::resolutionRequests();
    if (!_renderer.Initialize(error, _window.softwareRenderer())) return false;
    if (!_ui.Initialize(_window, error)) return false;
    // The game's canvases go under every tool panel.
    _ui.AddPanel([this]() { _uiRenderer.Draw(_window.PixelScale()); });
    _ui.AddPanel([this]() { _inspector.Draw(); });
    SyncScreen();
    engine::Application::SetUrlHandler(&OpenInBrowser);
    return true;
}

void DesktopApp::Attach(engine::Runtime& runtime, bool withInput) {
    // Drops any earlier attachment first, so attaching again does not leave the systems registered
    // with the old runtime or the input sink listed twice.
    Detach();
    _runtime = &runtime;
    runtime.AddSystem(&_renderer);
    runtime.AddSystem(&_ui);
    runtime.AddSystem(&_phases.physicsOpen());
    runtime.AddSystem(&_phases.physicsClose());
    if (withInput) {
        _inputSystem = std::make_unique<engine::InputSystem>();
        runtime.AddSystem(_inputSystem.get());
        runtime.AddSystem(&_input);
        _input.Start();
        AddEventSink(&_input);
    }
}

void DesktopApp::Detach() {
    // The runtime may already be gone (it is often declared after the app).
    if (_runtime && engine::Runtime::Exists() && &engine::Runtime::Current() == _runtime) {
        _runtime->RemoveSystem(&_renderer);
        _runtime->RemoveSystem(&_ui);
        _runtime->RemoveSystem(&_phases.physicsOpen());
        _runtime->RemoveSystem(&_phases.physicsClose());
        _runtime->RemoveSystem(&_input);
        // The runtime was given this raw pointer, so it must be removed before the reset below
        // destroys the system.
        if (_inputSystem) _runtime->RemoveSystem(_inputSystem.get());
    }
    // Runs even when the runtime is gone; a sink that is not in the list is simply not found.
    RemoveEventSink(&_input);
    _inputSystem.reset();
    _runtime = nullptr;
}

void DesktopApp::RemoveEventSink(EventSink* sink) {
    _sinks.erase(std::remove(_sinks.begin(), _sinks.end(), sink), _sinks.end());
}

void DesktopApp::SyncScreen() {
    if (!_window.isOpen()) return;
    // The counter tells a new request from one already applied, so the mode is set once per change
    // and not every frame.
    if (engine::Screen::resolutionRequests() != _resolutionRequests) {
        _resolutionRequests = engine::Screen::resolutionRequests();
        _window.SetMode(static_cast<int>(engine::Screen::fullScreenMode()), engine::Screen::requestedWidth(),
                        engine::Screen::requestedHeight());
    }
    // The game asked for (or out of) full screen since the last frame.
    if (engine::Screen::fullScreen() != _window.fullScreen()) _window.SetFullScreen(engine::Screen::fullScreen());
    const bool wantVsync = engine::QualitySettings::vSyncCount() > 0;
    if (wantVsync != _vsyncWanted) {
        _vsyncWanted = wantVsync;
        _window.SetVsync(wantVsync);
    }
    engine::QualitySettings::SetVSyncActive(_window.vsync());
    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    if (w > 0 && h > 0) engine::Screen::SetSize(w, h);
    float dpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(_window.handle());
    // A negative display index skips the query; that, a failed query or a DPI of zero falls back
    // to 96 per unit of pixel scale, so a scale of 2 gives 192.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0.0f)
        dpi = 96.0f * _window.PixelScale();
    engine::Screen::SetDpi(dpi);
}

void DesktopApp::HandleWindowEvent(const SDL_Event& event) {
    if (event.window.windowID != _window.id()) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            engine::Application::Quit();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Here and below the runtime is notified only when the flag changes, so a minimise
            // followed by a hide pauses the game once.
            if (!_focused && _runtime) _runtime->NotifyApplicationFocus(true);
            _focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (_focused && _runtime) _runtime->NotifyApplicationFocus(false);
            _focused = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!_minimized && _runtime) _runtime->NotifyApplicationPause(true);
            _minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (_minimized && _runtime) _runtime->NotifyApplicationPause(false);
            _minimized = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            SyncScreen();
            break;
        default:
            break;
    }
}

void DesktopApp::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) engine::Application::Quit();
        if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event);
        // The UI sees every event before the shortcuts, and the function keys below work even when
        // it has taken the key; a taken event is only held back from the sinks.
        bool taken = _ui.ProcessEvent(event);
        // Auto-repeat is excluded so that holding F1 or F11 does not flip the state over and over.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F1) {
                _inspector.Toggle();
                continue;
            }
            if (event.key.keysym.sym == SDLK_F11) {
                bool on = !_window.fullScreen();
                _window.SetFullScreen(on);
                // Screen is told too; otherwise the next SyncScreen would see a mismatch and undo
                // the toggle.
                engine::Screen::SetFullScreen(on);
                continue;
            }
            if (event.key.keysym.sym == SDLK_F12) {
                RequestScreenshot();
                continue;
            }
        }
        if (taken) continue;
        // A sink must not add or remove sinks from OnEvent, as that could invalidate this
        // iteration over the vector.
        for (EventSink* sink : _sinks) sink->OnEvent(event);
    }
}

bool DesktopApp::TakeScreenshot(const std::string& path) {
    std::string error;
    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    if (!Screenshot::Capture(path, w, h, error)) {
        engine::Log::Error("Screenshot failed: " + error);
        return false;
    }
    engine::Log::Info("Screenshot written to " + path);
    return true;
}

int DesktopApp::Run(const RunSettings& settings) {
    if (!_window.isOpen() || !_runtime) return 1;
    int status = 0;
    int frame = 0;
    double start = Now();
    double frameStart = start;
    double recentSum = 0.0;
    int recentCount = 0;
    double recentStart = start;
    _pacer.Reset();
    _totals = RecordTotals();
    _phases.SetWaitForScene(settings.recordFrames);
    uint64_t allocationsBefore = 0;
    bool recording = false;
    double recordStart = 0.0;
    int recorded = 0;
    while (!engine::Application::QuitRequested()) {
        PumpEvents();
        if (engine::Application::QuitRequested()) break;
        // Nothing to see while minimised: sleep on the event queue instead of drawing.
        if (_minimized && settings.frames == 0) {
            // A null event pointer leaves the waking event queued for PumpEvents. Resetting the
            // pacer and frameStart afterwards keeps the idle time out of the next frame's
            // interval. Runs with a frame limit skip this branch and go on drawing to reach their
            // count.
            SDL_WaitEventTimeout(nullptr, 100);
            _pacer.Reset();
            frameStart = Now();
            continue;
        }
        SyncScreen();
        if (settings.beforeFrame) settings.beforeFrame();
        // The counter holds finished frames, so with warmupFrames at 3 the fourth frame is the
        // earliest recorded, and steady is not asked before then. Once set, recording stays on.
        if (settings.recordFrames && !recording && frame >= settings.warmupFrames &&
            (!settings.steady || settings.steady())) {
            recording = true;
            recordStart = Now();
            allocationsBefore = engine::AllocationCount();
        }
        const bool record = recording;
        double runStart = Now();
        _runtime->Frame();
        double runEnd = Now();
        ++frame;
        if (record) {
            const SceneRenderer::FrameCounts& c = _renderer.lastFrame();
            _totals.drawCalls += static_cast<uint64_t>(c.drawCalls + _ui.lastDrawCalls());
            _totals.triangles += static_cast<uint64_t>(c.triangles + _ui.lastTriangles());
            _totals.stateChanges += static_cast<uint64_t>(c.stateChanges);
        }

        // Taken before the swap, since the GL back buffer is undefined afterwards. A failure here
        // is logged but leaves the exit status alone, unlike the final screenshot below.
        if (_screenshotPending) {
            _screenshotPending = false;
            TakeScreenshot(_screenshotPath.empty() ? Screenshot::TimestampedName() : _screenshotPath);
        }
        bool last = settings.frames > 0 && frame >= settings.frames;
        if (last && !settings.screenshot.empty() && !TakeScreenshot(settings.screenshot)) status = 1;
        double swapStart = Now();
        _window.Swap();
        if (settings.afterFrame) settings.afterFrame();
        double workEnd = Now();
        _lastWork = workEnd - frameStart;
        _phases.EndFrame(runEnd - runStart, workEnd - swapStart, record);
        // A running difference from the start of recording, so it is assigned and not summed.
        if (record) _totals.allocations = engine::AllocationCount() - allocationsBefore;
        if (last || (settings.stop && settings.stop())) break;
        if (settings.pace) _pacer.Wait(engine::Application::targetFrameRate());

        double next = Now();
        double interval = next - frameStart;
        if (record) {
            _frameTimes.Add(interval);
            _workTimes.Add(workEnd - frameStart);
            // The count is at least 1 after the increment, so a limit of 0 never matches and
            // recording goes on.
            if (++recorded == settings.recordedFrames) break;
        }
        recentSum += interval;
        ++recentCount;
        // Averages over at least half a second: 30 frames totalling 0.5 s give about 0.0167 s.
        if (next - recentStart >= 0.5) {
            _recentFrame = recentSum / recentCount;
            recentSum = 0.0;
            recentCount = 0;
            recentStart = next;
        }
        frameStart = next;
        // Until recording begins, recordStart is still 0 and the difference would be meaningless;
        // the recording test keeps the time limit from firing before then.
        if (settings.seconds > 0.0 && next - (settings.recordFrames ? recordStart : start) >= settings.seconds &&
            (recording || !settings.recordFrames))
            break;
    }
    return status;
}

}  // namespace desktop
