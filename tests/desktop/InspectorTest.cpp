// The F1 inspector in a real window: the key opens and closes it, it lists the scene tree, and it
// offers widgets only for authored values of the types it can edit.
// TR_SCREENSHOT_DIR=<folder> keeps the picture for a person to look at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/DesktopApp.h"
#include "desktop/Screenshot.h"
#include "desktop/WindowFixture.h"
#include "desktop/XvfbDisplay.h"
#include "engine/core/Application.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Color32.h"
#include "engine/render/RenderSettings.h"
#include "support/HeadlessFixture.h"

namespace desktoptest {

// Carries fields of many types with known starting values: some the inspector may edit, and an
// unsigned number, a list and a run-time value that it has to leave read-only.
class InspectorProbe final : public engine::MonoBehaviour {
public:
    bool boosting = true;
    int lane = 2;
    float maxSpeed = 180.0f;
    double distance = 12.5;
    std::string label = "player";
    engine::Vector2 size{1.0f, 2.0f};
    engine::Vector3 offset{0.0f, 1.5f, -4.0f};
    engine::Vector4 weights{1, 2, 3, 4};
    engine::Color tint{1.0f, 0.5f, 0.0f, 1.0f};
    uint32_t seed = 7;
    std::vector<int> lanes{0, 1};
    float currentSpeed = 0.0f;
};

using engine::MonoBehaviour;

// Gives each member the name it is looked up by. currentSpeed is a float like maxSpeed; being
// registered with TR_STATE instead of TR_FIELD is what keeps it from being editable.
TR_REGISTER_TYPE(InspectorProbe, MonoBehaviour) {
    TR_FIELD(boosting);
    TR_FIELD(lane);
    TR_FIELD(maxSpeed);
    TR_FIELD(distance);
    TR_FIELD(label);
    TR_FIELD(size);
    TR_FIELD(offset);
    TR_FIELD(weights);
    TR_FIELD(tint);
    TR_FIELD(seed);
    TR_FIELD(lanes);
    TR_STATE(currentSpeed);
}

namespace {

TEST(Inspector, EditsAuthoredValuesOfSimpleTypesInPlaceAndShowsTheRestReadOnly) {
    InspectorProbe probe;
    struct Case {
        const char* field;
        bool editable;
        void* member;  // where the editor writes, for the editable ones
    };
    const Case cases[] = {
        {"boosting", true, &probe.boosting},
        {"lane", true, &probe.lane},
        {"maxSpeed", true, &probe.maxSpeed},
        {"distance", true, &probe.distance},
        {"label", true, &probe.label},
        {"size", true, &probe.size},
        {"offset", true, &probe.offset},
        {"weights", true, &probe.weights},
        {"tint", true, &probe.tint},
        {"seed", false, nullptr},          // no widget for unsigned counters
        {"lanes", false, nullptr},         // lists are shown as text
        {"currentSpeed", false, nullptr},  // run-time state, even though it is a float
        {"enabled", false, nullptr},       // the base's own field, through its own accessor
    };
    const engine::TypeInfo& type = engine::TypeOf<InspectorProbe>();
    // A void pointer carries no type, so the cast to Component settles which base address the
    // field accessors start from.
    void* object = static_cast<engine::Component*>(&probe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // "enabled" is not registered above, so finding it shows that the lookup also goes through
        // the base type.
        const engine::FieldInfo* f = type.FindField(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(desktop::Inspector::Editable(*f), c.editable);
        if (c.editable) {
            // Equal addresses mean that a widget would write into the member itself and not into a
            // copy.
            EXPECT_EQ(f->Address(object), c.member);
        }
    }
    // An edit through the address is the member's own value, as the content loader sees it.
    *static_cast<float*>(type.FindField("maxSpeed")->Address(object)) = 220.0f;
    EXPECT_EQ(probe.maxSpeed, 220.0f);
    EXPECT_EQ(type.FindField("maxSpeed")->Describe(object), "220");
}

constexpr int W = 800;
constexpr int H = 600;
const engine::Color CLEAR(0.0f, 0.4f, 0.0f);

// Opens the app's window over the headless runtime with a small scene, then judges the inspector
// by its pixels and its list of rows. Covered and Listed look at the last frame drawn, so Draw has
// to come after each change and before them.
class InspectorWindowTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        TR_REQUIRE_DISPLAY();
        const desktop::WindowSettings settings = TestWindowSettings("inspector", W, H);
        std::string error;
        ASSERT_TRUE(_app.Open(settings, error)) << error;
        // TearDown runs even when SetUp has skipped or failed, so this records whether there is an
        // app to detach.
        _open = true;
        _app.Attach(runtime());
        auto* camera = Make("Main Camera")->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = CLEAR;
        engine::GameObject* car = Make("PlayerCar");
        // A child, to show that folded branches stay out of the list; the inactive object after it
        // shows that inactive ones are listed.
        Make("Wheel", car);
        Make("Traffic")->SetActive(false);
        _probe = Make("Probe");
        _probe->AddComponent<InspectorProbe>();
    }
    void TearDown() override {
        if (_open) _app.Detach();
        // The render settings and the quit request are static and would otherwise carry over into
        // the next test.
        engine::RenderSettings::Reset();
        engine::Application::ResetQuit();
    }
    // Sends only the press, without a release; each call turns the panel on or off once.
    void PressF1() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = _app.window().id();
        e.key.keysym.sym = SDLK_F1;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        _app.PumpEvents();
    }
    void Draw(const char* keepAs = nullptr) {
        Frames(1);
        // Read before the swap, because the contents of the back buffer are undefined after it.
        desktop::Screenshot::ReadBackBuffer(W, H, _pixels);
        _app.window().Swap();
        if (const char* dir = std::getenv("TR_SCREENSHOT_DIR"); dir && keepAs) {
            // A PNG starts with the top row, while the buffer starts with the bottom one. A copy
            // is flipped, since Covered counts on the original order.
            std::vector<uint8_t> flipped = _pixels;
            desktop::Screenshot::FlipRows(flipped, W, H, 3);
            std::string error;
            EXPECT_TRUE(desktop::Screenshot::WritePng(std::string(dir) + "/" + keepAs + ".png", W, H, flipped, error))
                << error;
        }
    }
    // Pixels of a box (from the top-left, as the panel is placed) that differ from the clear colour.
    int Covered(int x0, int y0, int x1, int y1) const {
        const engine::Color32 clear = engine::Color32::FromColor(CLEAR);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Rows are stored from the bottom up with three bytes to a pixel: y = 0 is row
                // 599, so its first pixel starts at byte 599 * 800 * 3.
                const uint8_t* p = _pixels.data() + (static_cast<size_t>(H - 1 - y) * W + x) * 3;
                // The three channel differences are added up, and a sum of up to 12 still passes
                // as the clear colour, which leaves room for rounding.
                if (std::abs(p[0] - clear.r) + std::abs(p[1] - clear.g) + std::abs(p[2] - clear.b) > 12) ++n;
            }
        return n;
    }
    bool Listed(const std::string& name) {
        const auto& rows = _app.inspector().lastRows();
        return std::find(rows.begin(), rows.end(), name) != rows.end();
    }

    desktop::DesktopApp _app;
    engine::GameObject* _probe = nullptr;
    std::vector<uint8_t> _pixels;
    bool _open = false;
};

TEST_F(InspectorWindowTest, F1ShowsTheSceneTreeAndTheSelectionAndASecondF1HidesIt) {
    Draw();
    EXPECT_EQ(Covered(10, 10, 470, 570), 0) << "closed, the inspector draws nothing";

    PressF1();
    ASSERT_TRUE(_app.inspector().open());
    _app.inspector().Select(_probe);
    Draw("inspector");
    for (const char* name : {"Main Camera", "PlayerCar", "Traffic", "Probe"}) EXPECT_TRUE(Listed(name)) << name;
    EXPECT_FALSE(Listed("Wheel")) << "children stay folded until their parent is opened";
    // The box is 460 by 560 pixels, so more than 128800 of its 257600 pixels have to differ from
    // the clear colour.
    EXPECT_GT(Covered(10, 10, 470, 570), (460 * 560) / 2) << "the panel covers its corner";
    // Starts 30 pixels to the right of the box, which leaves the panel's edge some room.
    EXPECT_EQ(Covered(500, 10, W, H), 0) << "and nothing else";

    PressF1();
    EXPECT_FALSE(_app.inspector().open());
    Draw();
    // The rows belong to the last frame drawn, so a frame drawn with the panel closed has to leave
    // them empty.
    EXPECT_TRUE(_app.inspector().lastRows().empty());
    EXPECT_EQ(Covered(10, 10, 470, 570), 0);
}

TEST_F(InspectorWindowTest, ADestroyedSelectionIsDroppedNotFollowed) {
    PressF1();
    _app.inspector().Select(_probe);
    // The object goes while it is still selected, and the next draw has to drop it. From here on
    // _probe points to a destroyed object and is not used again.
    engine::Object::DestroyImmediate(_probe);
    Draw();
    EXPECT_EQ(_app.inspector().selected(), nullptr);
    EXPECT_FALSE(Listed("Probe"));
}

}  // namespace
}  // namespace desktoptest
