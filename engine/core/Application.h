#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform : int32_t { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8, WindowsPlayer = 2 };

// Application-wide settings the game reads and sets.
class Application {
public:
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static bool runInBackground() { return _runInBackground; }
    static void SetRunInBackground(bool v) { _runInBackground = v; }
    static RuntimePlatform platform() { return _platform; }
    static void SetPlatform(RuntimePlatform p) { _platform = p; }
    // With the default platform, LinuxPlayer, this is false until SetPlatform picks Android or
    // IPhonePlayer.
    static bool isMobilePlatform() {
        return _platform == RuntimePlatform::Android || _platform == RuntimePlatform::IPhonePlayer;
    }
    // Asks the main loop to end after the current frame.
    static void Quit() { _quitRequested = true; }
    // Stays true until ResetQuit, so a loop started again in the same process must reset it first.
    static bool QuitRequested() { return _quitRequested; }
    static void ResetQuit() { _quitRequested = false; }
    static const std::string& version() { return _version; }
    static void SetVersion(std::string v) { _version = std::move(v); }
    // Opens a link through the platform (the desktop installs a handler; headless only records it).
    static void OpenURL(const std::string& url);
    // Takes a plain function pointer, so a lambda that captures cannot be installed; null goes
    // back to recording only.
    static void SetUrlHandler(void (*handler)(const std::string&)) { _urlHandler = handler; }
    // In call order, repeats included. This is the live list, so a later OpenURL can invalidate
    // iterators into it.
    static const std::vector<std::string>& OpenedUrls() { return _openedUrls; }

private:
    static inline int _targetFrameRate = -1;
    static inline bool _runInBackground = false;
    static inline RuntimePlatform _platform = RuntimePlatform::LinuxPlayer;
    static inline bool _quitRequested = false;
    static inline std::string _version = "0.0.0";
    static inline void (*_urlHandler)(const std::string&) = nullptr;
    static inline std::vector<std::string> _openedUrls;
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class FullScreenMode : int32_t { Windowed = 0, FullScreenWindow = 1, ExclusiveFullScreen = 2 };

// The screen the game draws on; headless it keeps the size it was given.
class Screen {
public:
    // Asks the platform for a window of w x h in `mode` (exclusive full screen changes the
    // display's mode to it). The desktop applies it before its next frame; headless it is kept.
    static void SetResolution(int w, int h, FullScreenMode mode) {
        _requestedWidth = w;
        _requestedHeight = h;
        _fullScreenMode = mode;
        _fullScreen = mode != FullScreenMode::Windowed;
        ++_resolutionRequests;
    }
    static FullScreenMode fullScreenMode() { return _fullScreenMode; }
    static int requestedWidth() { return _requestedWidth; }
    static int requestedHeight() { return _requestedHeight; }
    // Counts SetResolution calls, so that a platform sees each request once.
    static int resolutionRequests() { return _resolutionRequests; }
    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }
    static void SetSize(int w, int h) {
        _width = w;
        _height = h;
    }
    static void SetDpi(float dpi) { _dpi = dpi; }
    static int sleepTimeout() { return _sleepTimeout; }
    static void SetSleepTimeout(int v) { _sleepTimeout = v; }
    static bool fullScreen() { return _fullScreen; }
    static void SetFullScreen(bool v) {
        _fullScreen = v;
        if (!v) _fullScreenMode = FullScreenMode::Windowed;
        else if (_fullScreenMode == FullScreenMode::Windowed) _fullScreenMode = FullScreenMode::FullScreenWindow;
    }

private:
    static inline FullScreenMode _fullScreenMode = FullScreenMode::Windowed;
    static inline int _requestedWidth = 0;
    static inline int _requestedHeight = 0;
    static inline int _resolutionRequests = 0;
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline float _dpi = 96.0f;
    static inline int _sleepTimeout = SleepTimeout::SystemSetting;
    static inline bool _fullScreen = false;
};

// Graphics quality levels 0 (fastest) to 5 (best).
class QualitySettings {
public:
    static int GetQualityLevel() { return _level; }
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
    static int levelCount() { return static_cast<int>(names().size()); }
    // 0: frames are not synchronised with the display; 1: every frame waits for it (where the
    // driver allows; the platform says whether it did).
    static int vSyncCount() { return _vSyncCount; }
    static void SetVSyncCount(int count) { _vSyncCount = count; }
    static bool vSyncActive() { return _vSyncActive; }
    static void SetVSyncActive(bool active) { _vSyncActive = active; }

private:
    static inline int _vSyncCount = 1;
    static inline bool _vSyncActive = false;
    // Index into names(): 3 is "High".
    static inline int _level = 3;
};

}  // namespace engine
