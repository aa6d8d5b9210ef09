#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/EventSink.h"
#include "desktop/FramePacer.h"
#include "desktop/FramePhases.h"
#include "desktop/FrameStats.h"
#include "desktop/ImGuiLayer.h"
#include "desktop/Inspector.h"
#include "desktop/InputBridge.h"
#include "desktop/SceneRenderer.h"
#include "desktop/UiRenderer.h"
#include "desktop/Window.h"

#include "engine/input/InputSystem.h"

namespace engine {
class Runtime;
}

namespace desktop {

struct RunSettings {
    int frames = 0;             // stop after this many frames; 0 runs until the window closes
    double seconds = 0.0;       // stop after this much wall time (of recording, when recorded); 0 for no limit
    std::string screenshot;     // written after the last frame when frames > 0
    bool pace = true;           // hold frames to Application::targetFrameRate
    bool recordFrames = false;  // keep every frame's times (for benchmarks; a long session would pile them up)
    int recordedFrames = 0;     // with recordFrames: stop once this many are recorded; 0 for no limit
    int warmupFrames = 0;       // frames left out of the record (first uploads, window mapping)
    // Recording starts at the first frame after the warm-up frames where this holds (a race past
    // the stretch where pools and caches meet their first use); none: at once.
    std::function<bool()> steady;
    std::function<void()> beforeFrame;  // called before each frame runs
    std::function<void()> afterFrame;   // called once each frame is presented
    std::function<bool()> stop;         // after each frame: true ends the loop
};

// The desktop platform around a Runtime: the window, the scene renderer, the UI pass (the game's
// canvases, then ImGui panels) and the input (keys, mouse, touches and pads into the engine's
// input feed and the UI's event system) as engine systems, and the loop that pumps events, runs
// frames, takes screenshots, swaps and paces. Window close quits; focus and minimising reach the
// game as focus and pause notifications; F1 opens and closes the inspector; F11 toggles full
// screen; F12 writes a timestamped screenshot.
class DesktopApp {
public:
    DesktopApp() = default;
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // The window, its GL context, the renderer and Dear ImGui; false with the reason.
    bool Open(const WindowSettings& settings, std::string& error);
    // Registers the renderer, the UI pass and (unless the caller feeds input itself) the input
    // system with the runtime, which must outlive the attachment.
    void Attach(engine::Runtime& runtime, bool withInput = true);
    void Detach();
    // Returns the exit status: 0, or 1 when the screenshot could not be written.
    int Run(const RunSettings& settings);

    // Pumps pending events once (the loop does this every frame); public for tests.
    void PumpEvents();
    // Screen size, DPI and full-screen state from the window (and the game's full-screen
    // requests to the window).
    void SyncScreen();
    // Writes the last drawn frame as a PNG; false when it could not be written.
    bool TakeScreenshot(const std::string& path);

    void AddEventSink(EventSink* sink) { _sinks.push_back(sink); }
    void RemoveEventSink(EventSink* sink);

    Window& window() { return _window; }
    SceneRenderer& renderer() { return _renderer; }
    ImGuiLayer& ui() { return _ui; }
    UiRenderer& uiRenderer() { return _uiRenderer; }
    InputBridge& input() { return _input; }
    Inspector& inspector() { return _inspector; }
    // Start-to-start time of every frame after the warm-up, in seconds, when recorded.
    const FrameStats& frameTimes() const { return _frameTimes; }
    // Work of each frame (events, simulation, drawing, swap) without the pacing wait.
    const FrameStats& workTimes() const { return _workTimes; }
    // The last frame's work without the pacing wait, recorded or not, in seconds.
    double lastWorkSeconds() const { return _lastWork; }
    // Each recorded frame split by phase.
    const FramePhases& phases() const { return _phases; }
    // Sums over the recorded frames, for per-frame figures.
    struct RecordTotals {
        uint64_t drawCalls = 0;
        uint64_t triangles = 0;
        uint64_t stateChanges = 0;
        uint64_t allocations = 0;
    };
    const RecordTotals& recordTotals() const { return _totals; }
    // Seconds per frame averaged over the last half second or so, for overlays.
    double recentFrameSeconds() const { return _recentFrame; }
    bool focused() const { return _focused; }
    bool minimized() const { return _minimized; }
    // The screenshot taken in the next frame; "" gives a timestamped name.
    void RequestScreenshot(std::string path = "") {
        _screenshotPending = true;
        _screenshotPath = std::move(path);
    }

private:
    void HandleWindowEvent(const SDL_Event& event);

    Window _window;
    SceneRenderer _renderer;
    ImGuiLayer _ui;
    UiRenderer _uiRenderer{_ui, _renderer.textures()};
    InputBridge _input{_window};
    Inspector _inspector;
    std::unique_ptr<engine::InputSystem> _inputSystem;
    engine::Runtime* _runtime = nullptr;
    std::vector<EventSink*> _sinks;
    FramePacer _pacer;
    int _resolutionRequests = 0;  // the Screen's requests seen so far
    bool _vsyncWanted = true;     // as the window was opened or last set
    FrameStats _frameTimes;
    FrameStats _workTimes;
    double _lastWork = 0.0;
    FramePhases _phases;
    RecordTotals _totals;
    double _recentFrame = 1.0 / 60.0;
    bool _screenshotPending = false;
    std::string _screenshotPath;
    bool _focused = true;
    bool _minimized = false;
};

}  // namespace desktop
