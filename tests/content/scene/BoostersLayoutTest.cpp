// The in-race nitro and slow-motion buttons keep clear of the player's car as the chase camera
// shows it, on wide screens and on screens taller than wide.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/race/PlayerMovement.h"

namespace scenetest {
namespace {

// Starts a single run, then changes the screen size five times while it lasts, measuring the car
// and the two booster buttons afresh at each size. CarOnScreen turns the car's world bounds into
// one pixel rectangle through the main camera, and the test compares it with each button's own
// screen rectangle. Both must be read after the frames that follow a resize.
class BoostersLayoutTest : public GameSceneFixture {
protected:
    // The screen box, in pixels from the bottom left, of every corner of the car's drawn meshes.
    static engine::Rect CarOnScreen() {
        const engine::Camera* camera = engine::Camera::main();
        const game::PlayerMovement* car = game::GamePlay::Instance()->player.Get();
        EXPECT_NE(camera, nullptr);
        EXPECT_NE(car, nullptr);
        // EXPECT records a failure and carries on, because ASSERT's bare return does not compile
        // in a function that returns a value. This check keeps the null pointers from being used
        // below.
        if (!camera || !car) return {};
        // The box starts inside out, so the first corner replaces all four limits. With no enabled
        // renderer it stays that way.
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const engine::MeshRenderer* r : car->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->enabled()) continue;
            const engine::Bounds b = r->bounds();
            // The three low bits of i pick max or min for x, y and z: i = 5 is binary 101, so max
            // x, min y, max z.
            for (int i = 0; i < 8; ++i) {
                const engine::Vector3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                             i & 4 ? b.max().z : b.min().z);
                const engine::Vector3 s = camera->WorldToScreenPoint(corner);
                x0 = std::min(x0, s.x);
                x1 = std::max(x1, s.x);
                y0 = std::min(y0, s.y);
                y1 = std::max(y1, s.y);
            }
        }
        return engine::Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

TEST_F(BoostersLayoutTest, TheBoosterButtonsKeepClearOfThePlayersCar) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    struct Size {
        int w, h;
    };
    for (Size screen : {Size{1280, 720}, Size{2560, 1080}, Size{1024, 768}, Size{800, 600}, Size{600, 900}}) {
        const std::string where = std::to_string(screen.w) + "x" + std::to_string(screen.h) + ": ";
        engine::Screen::SetSize(screen.w, screen.h);
        Frames(2);
        const engine::Rect car = CarOnScreen();
        // Without this a car out of view would pass every overlap check. At 1280 wide the car must
        // span more than 128 pixels.
        ASSERT_GT(car.width, screen.w / 10.0f) << where << "the car is in view";
        for (const char* button : {"Boosters/NitroButton", "Boosters/SlowmoButton"}) {
            const auto* rect = UiTestDriver::Find<engine::RectTransform>(Path(PAGE, button));
            ASSERT_NE(rect, nullptr) << button;
            const engine::Rect b = rect->screenRect();
            // A gap on one axis is enough, and touching edges count as apart.
            const bool apart = b.x >= car.x + car.width || b.x + b.width <= car.x || b.y >= car.y + car.height ||
                               b.y + b.height <= car.y;
            EXPECT_TRUE(apart) << where << button << " at x " << b.x << ".." << b.x + b.width << ", y " << b.y << ".."
                               << b.y + b.height << " covers the car at x " << car.x << ".." << car.x + car.width
                               << ", y " << car.y << ".." << car.y + car.height;
        }
    }
}

}  // namespace
}  // namespace scenetest
