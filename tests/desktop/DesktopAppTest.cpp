/*
 * Drives a real desktop window through SDL's event queue and checks what comes out at the far end:
 * component callbacks, the keys a sink hears, the screen state, the frame counter and the pictures
 * written. The fixture's helpers only queue an event; it takes effect when PumpEvents or Run next
 * drains the queue, so a test pushes first, then pumps or runs, then asserts. Runs leave pacing
 * off and are bounded by a count of frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "desktop/EventSink.h"
#include "desktop/WindowFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class Listener final : public MonoBehaviour {
public:
    // Callbacks as words in order of arrival, so one list shows both a wrong callback and a
    // repeated one.
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

class Keys final : public desktop::EventSink {
public:
    std::vector<SDL_Keycode> down;
    void OnEvent(const SDL_Event& e) override {
        // Releases are ignored, so a press leaves one entry whether or not a key-up follows.
        if (e.type == SDL_KEYDOWN) down.push_back(e.key.keysym.sym);
    }
};

class DesktopAppTest : public desktoptest::WindowTest {
protected:
    void PushWindowEvent(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // SDL stamps its own window events with the id of their window, so the made-up one carries
        // it too.
        e.window.windowID = app().window().id();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = app().window().id();
        e.key.keysym.sym = key;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
};

TEST_F(DesktopAppTest, FocusAndMinimisingReachTheGameOnceEach) {
    auto* listener = Make("Listener")->AddComponent<Listener>();
    Frames(1);
    // Opening a window can queue focus events of its own; they are drained and forgotten here so
    // the steps start from an empty list.
    app().PumpEvents();
    listener->heard.clear();
    struct Step {
        uint8_t event;
        const char* heard;  // nullptr: nothing new
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, "blur"},    {SDL_WINDOWEVENT_FOCUS_LOST, nullptr},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "focus"}, {SDL_WINDOWEVENT_MINIMIZED, "pause"},
        {SDL_WINDOWEVENT_MINIMIZED, nullptr},    {SDL_WINDOWEVENT_RESTORED, "resume"},
        {SDL_WINDOWEVENT_RESTORED, nullptr},
    };
    size_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.event));
        PushWindowEvent(s.event);
        app().PumpEvents();
        // Grows only on steps that should be heard: 1 after the first blur, still 1 after its
        // repeat, 4 at the end. A duplicate callback makes the list one longer than this.
        if (s.heard) ++expected;
        // Has to be an ASSERT: back() below must not run on an empty list.
        ASSERT_EQ(listener->heard.size(), expected);
        if (s.heard) {
            EXPECT_EQ(listener->heard.back(), s.heard);
        }
    }
    EXPECT_FALSE(app().minimized());
    EXPECT_TRUE(app().focused());
}

TEST_F(DesktopAppTest, ClosingTheWindowQuitsAndEndsTheLoop) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(Application::QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    desktop::RunSettings run;
    run.pace = false;
    // Only a ceiling: a close that went unnoticed would run into it and show in the frame count
    // below.
    run.frames = 1000;
    int64_t before = runtime().FrameCount();
    EXPECT_EQ(app().Run(run), 0);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(runtime().FrameCount(), before) << "the close came before the first frame";
}

TEST_F(DesktopAppTest, KeysReachTheSinksButF11AndF12AreTheWindowsOwn) {
    Keys keys;
    app().AddEventSink(&keys);
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tr-f12-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // setenv may invalidate the pointer getenv returned, so the value is copied before it is
    // replaced. Afterwards the pointer is only compared with null, which tells an unset variable
    // from an empty one.
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string keptPictures = oldPictures ? oldPictures : "";
    ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);

    MakeCamera({0, 0, 0}, {0, 0, 0}, Color::green());
    PushKey(SDLK_a);
    // Queued between two ordinary keys, so the list below shows that F12 alone was held back and
    // that the order was kept.
    PushKey(SDLK_F12);
    PushKey(SDLK_SPACE);
    desktop::RunSettings run;
    run.pace = false;
    run.frames = 1;
    EXPECT_EQ(app().Run(run), 0);
    EXPECT_EQ(keys.down, (std::vector<SDL_Keycode>{SDLK_a, SDLK_SPACE}));
    int pictures = 0;
    std::error_code ec;
    // With an error code the iterator of a missing folder is simply empty, so no picture counts as
    // 0 instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "traffic-racer", ec))
        if (entry.path().filename().string().starts_with("traffic-racer-") && entry.path().extension() == ".png")
            ++pictures;
    EXPECT_EQ(pictures, 1) << "F12 wrote a timestamped screenshot into the pictures folder";

    EXPECT_FALSE(Screen::fullScreen());
    PushKey(SDLK_F11);
    app().PumpEvents();
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(app().window().fullScreen());
    PushKey(SDLK_F11);
    app().PumpEvents();
    EXPECT_FALSE(Screen::fullScreen());
    // Still just A and Space from the run: neither press of F11 got through.
    EXPECT_EQ(keys.down.size(), 2u);

    // The app was given the address of a local, so it is taken back before keys goes out of scope.
    app().RemoveEventSink(&keys);
    if (oldPictures)
        ::setenv("XDG_PICTURES_DIR", keptPictures.c_str(), 1);
    else
        ::unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(dir);
}

TEST_F(DesktopAppTest, TheScreenFollowsTheDrawableWhenTheWindowIsResized) {
    app().window().Resize(200, 150);
    // The window system may apply a new size later, so events are pumped until the screen reports
    // it.
    EXPECT_TRUE(desktoptest::PumpUntil(app(), [] { return Screen::width() == 200 && Screen::height() == 150; }))
        << "screen " << Screen::width() << "x" << Screen::height();
    int w = 0, h = 0;
    app().window().DrawableSize(w, h);
    EXPECT_EQ(w, Screen::width());
    EXPECT_EQ(h, Screen::height());

    // The game asking for full screen reaches the window at the next sync.
    Screen::SetFullScreen(true);
    app().SyncScreen();
    EXPECT_TRUE(app().window().fullScreen());
    Screen::SetFullScreen(false);
    app().SyncScreen();
    EXPECT_FALSE(app().window().fullScreen());
}

TEST_F(DesktopAppTest, ARunStopsAfterItsFramesAndWritesTheScreenshot) {
    MakeCamera({0, 0, 0}, {0, 0, 0}, Color(1.0f, 0.5f, 0.0f));
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tr-run-" + std::to_string(getpid()) + ".png");
    desktop::RunSettings run;
    run.pace = false;
    run.frames = 3;
    run.screenshot = file.string();
    int64_t before = runtime().FrameCount();
    EXPECT_EQ(app().Run(run), 0);
    EXPECT_EQ(runtime().FrameCount(), before + 3);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);

    // The same three-frame run again with only the path changed; the failure comes back both as
    // exit value 1 and as a logged error.
    run.screenshot = "/nonexistent-folder/picture.png";
    EXPECT_EQ(app().Run(run), 1) << "a screenshot that cannot be written fails the run";
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Error, "Screenshot failed"));
}

// A benchmark's record can end after a count of frames, the same on a slow machine as on a fast one.
TEST_F(DesktopAppTest, ARecordedRunStopsAfterItsRecordedFrames) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    desktop::RunSettings run;
    run.pace = false;
    run.recordFrames = true;
    run.warmupFrames = 4;
    run.recordedFrames = 10;
    run.seconds = 3600.0;  // the count ends it long before
    const int64_t before = runtime().FrameCount();
    EXPECT_EQ(app().Run(run), 0);
    // 4 warm-up frames and 10 recorded ones make 14 frames run, but only the 10 enter the frame
    // times.
    EXPECT_EQ(runtime().FrameCount(), before + 14) << "the warm-up frames and then the recorded ones";
    EXPECT_EQ(app().frameTimes().count(), 10u);
}

}  // namespace
