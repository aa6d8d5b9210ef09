#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "app/ViewCommand.h"
#include "desktop/XvfbDisplay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Color32.h"
#include "support/HeadlessFixture.h"

using engine::Color32;
using engine::Vector3;

using namespace desktoptest;

namespace {

// Where the view's camera puts world points in a picture of the given size, worked out with the
// engine's own camera: the same pose the view command sets up.
class ViewProjection : public testsupport::HeadlessTest {
protected:
    ViewProjection() {
        _w = engine::Screen::width();
        _h = engine::Screen::height();
    }
    ~ViewProjection() override { engine::Screen::SetSize(_w, _h); }

    void Place(int width, int height, float cameraZ) {
        engine::Screen::SetSize(width, height);
        _height = height;
        if (!_camera) {
            engine::GameObject* go = Make("Camera");
            _camera = go->AddComponent<engine::Camera>();
        }
        _camera->fieldOfView = ViewScene::CAMERA_FOV;
        _camera->nearClipPlane = ViewScene::CAMERA_NEAR;
        _camera->farClipPlane = ViewScene::CAMERA_FAR;
        _camera->transform()->SetPosition({ViewScene::LANES[2], ViewScene::CAMERA_HEIGHT, cameraZ});
        _camera->transform()->SetEulerAngles({ViewScene::CAMERA_PITCH, 0.0f, 0.0f});
        _cameraZ = cameraZ;
    }
    // Column and row (from the top) of a world point.
    std::pair<int, int> Project(const Vector3& world) const {
        Vector3 s = _camera->WorldToScreenPoint(world);
        return {static_cast<int>(std::floor(s.x)), _height - 1 - static_cast<int>(std::floor(s.y))};
    }
    Color32 Sample(const Picture& p, const Vector3& world) const {
        auto [x, y] = Project(world);
        return p.At(x, y);
    }
    float cameraZ() const { return _cameraZ; }

    // The fraction of road points along a painted line, from 6 m to `reach` ahead, that are white:
    // every point for a solid line, and within the dashes or the gaps for a dashed one. Farther
    // on, the lines thin below a pixel and filtering greys them.
    struct LineCheck {
        float whiteOnDashes = 0.0f;
        float whiteInGaps = 0.0f;
        int samples = 0;  // points inside the picture
    };
    LineCheck CheckLine(const Picture& p, float x, float reach = 22.0f) const {
        int dashes = 0, dashWhite = 0, gaps = 0, gapWhite = 0;
        for (float ahead = 6.0f; ahead <= reach; ahead += 0.2f) {
            float z = _cameraZ + ahead;
            float inPeriod = std::fmod(z, ViewScene::DASH_PERIOD);
            auto [px, py] = Project({x, 0.02f, z});
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
            bool white = IsWhite(p.At(px, py));
            if (inPeriod > 0.4f && inPeriod < ViewScene::DASH_LENGTH - 0.4f) {
                ++dashes;
                dashWhite += white;
            } else if (inPeriod > ViewScene::DASH_LENGTH + 0.6f && inPeriod < ViewScene::DASH_PERIOD - 0.6f) {
                ++gaps;
                gapWhite += white;
            }
        }
        return {dashes ? static_cast<float>(dashWhite) / dashes : 0.0f,
                gaps ? static_cast<float>(gapWhite) / gaps : 0.0f, dashes + gaps};
    }

private:
    int _w = 0, _h = 0, _height = 0;
    float _cameraZ = 0.0f;
    engine::Camera* _camera = nullptr;
};

class ViewWindowTest : public ViewProjection {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Binary())) GTEST_SKIP() << "the program is not built: " << Binary();
    }
    // Runs `view` for a screenshot and loads it.
    Picture Shoot(int width, int height, int frames, double speed, const std::string& name) {
        std::string why;
        if (!desktoptest::XvfbDisplay::Get().Ready(why)) {
            ADD_FAILURE() << why;
            return {};
        }
        std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("tr-" + name + "-" + std::to_string(getpid()) + ".png");
        Outcome o =
            RunProgram({"view", "--test-road", "--screenshot", file.string(), "--frames", std::to_string(frames), "--width",
                        std::to_string(width), "--height", std::to_string(height), "--speed", std::to_string(speed)});
        EXPECT_EQ(o.status, 0) << o.output;
        Picture p;
        EXPECT_TRUE(p.Load(file.string())) << "no picture at " << file << "\n" << o.output;
        std::filesystem::remove(file);
        return p;
    }
};

TEST_F(ViewWindowTest, WithoutADisplayItSaysSoAndExitsWithStatusTwo) {
    Outcome o = RunProgram({"view", "--frames", "3"}, false);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("No display found:"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("The headless runner is `traffic-racer run`."), std::string::npos) << o.output;
}

TEST_F(ViewWindowTest, AScreenshotNeedsItsFrameCount) {
    Outcome o = RunProgram({"view", "--screenshot", "/tmp/never-written.png"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("--frames"), std::string::npos) << o.output;
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
}

TEST_F(ViewWindowTest, ThePictureShowsSkyRoadAndLaneMarkingsWhereTheCameraPutsThem) {
    Picture p = Shoot(1280, 720, 20, 0.0, "still");
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    Place(p.width, p.height, 0.0f);

    // Sky across the top row (right of the overlay): blue above a paler horizon.
    std::vector<int> blues;
    int skyLike = 0;
    for (int x = p.width / 3; x < p.width; x += 8) {
        Color32 c = p.At(x, 0);
        skyLike += c.b > c.r + 30 && c.b > 150;
    }
    EXPECT_GT(skyLike, (p.width - p.width / 3) / 8 * 8 / 10) << "top row " << Describe(p.At(p.width / 2, 0));

    // Asphalt at the bottom centre: the camera's own lane.
    Color32 bottom = p.At(p.width / 2, p.height - 4);
    EXPECT_TRUE(IsGrey(bottom)) << Describe(bottom);
    Color32 lane = Sample(p, {ViewScene::LANES[2], 0.02f, 12.0f});
    EXPECT_TRUE(IsGrey(lane)) << Describe(lane);

    // Solid edge lines and dashed lane lines at their columns; the lanes between stay grey.
    for (float x : {-ViewScene::EDGE_LINE, ViewScene::EDGE_LINE}) {
        SCOPED_TRACE(::testing::Message() << "edge line at " << x);
        LineCheck line = CheckLine(p, x);
        EXPECT_GT(line.samples, 20);
        EXPECT_GT(line.whiteOnDashes, 0.9f);
        EXPECT_GT(line.whiteInGaps, 0.9f);
    }
    for (float x : ViewScene::LANE_LINES) {
        SCOPED_TRACE(::testing::Message() << "lane line at " << x);
        LineCheck line = CheckLine(p, x);
        EXPECT_GT(line.samples, 20);
        EXPECT_GT(line.whiteOnDashes, 0.85f);
        EXPECT_LT(line.whiteInGaps, 0.1f);
    }
    for (float x : {ViewScene::LANES[1], ViewScene::LANES[2], ViewScene::LANES[3]}) {
        LineCheck line = CheckLine(p, x);
        EXPECT_EQ(line.whiteOnDashes, 0.0f) << "lane centre " << x;
    }
}

TEST_F(ViewWindowTest, FogBlendsTheFarGantryIntoTheFogColour) {
    Picture p = Shoot(1280, 720, 20, 0.0, "fog");
    ASSERT_EQ(p.width, 1280);
    Place(p.width, p.height, 0.0f);
    // The boards' faces towards the camera, a little below their tops.
    const float boardY = (ViewScene::SIGN_BOTTOM + ViewScene::SIGN_TOP) * 0.5f;
    Color32 nearBoard = Sample(p, {0.0f, boardY, ViewScene::GANTRY_NEAR_Z - 0.3f});
    Color32 farBoard = Sample(p, {0.0f, boardY, ViewScene::GANTRY_FAR_Z - 0.3f});
    Color32 fog = Color32::FromColor(ViewScene::FOG_COLOR);

    // The near board is closer than the fog's start: its own blue.
    EXPECT_GT(nearBoard.b, nearBoard.r + 40) << Describe(nearBoard);
    // The far one is the linear fog's mix of the two, by its depth along the view.
    float depth = Vector3::Dot(Vector3(0.0f, boardY - ViewScene::CAMERA_HEIGHT, ViewScene::GANTRY_FAR_Z - 0.26f),
                               engine::Quaternion::Euler(ViewScene::CAMERA_PITCH, 0.0f, 0.0f) * Vector3::forward());
    float clear = (ViewScene::FOG_END - depth) / (ViewScene::FOG_END - ViewScene::FOG_START);
    engine::Color expected = engine::Color::Lerp(ViewScene::FOG_COLOR, nearBoard.ToColor(), clear);
    EXPECT_LE(Distance(farBoard, Color32::FromColor(expected)), 10)
        << "far " << Describe(farBoard) << " expected " << Describe(Color32::FromColor(expected));
    EXPECT_LT(Distance(farBoard, fog), Distance(nearBoard, fog));

    // Where the road meets the sky the picture is the fog colour: the streamed road never shows an end.
    Color32 horizon = Sample(p, {0.0f, 0.0f, 900.0f});
    EXPECT_LE(Distance(horizon, fog), 14) << Describe(horizon);
}

TEST_F(ViewWindowTest, AnotherWindowSizeFramesTheSameRoadForItsOwnShape) {
    Picture p = Shoot(640, 480, 10, 0.0, "small");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    Place(p.width, p.height, 0.0f);
    // A 4:3 picture shows less to the sides: the lines sit at other columns than in 16:9.
    for (float x : {-ViewScene::EDGE_LINE, ViewScene::EDGE_LINE}) {
        LineCheck line = CheckLine(p, x, 15.0f);
        EXPECT_GT(line.samples, 10) << "edge line at " << x;
        EXPECT_GT(line.whiteInGaps, 0.9f) << "edge line at " << x;
    }
    for (float x : {ViewScene::LANE_LINES[1], ViewScene::LANE_LINES[2]}) {
        LineCheck line = CheckLine(p, x, 15.0f);
        EXPECT_GT(line.whiteOnDashes, 0.8f) << "lane line at " << x;
        EXPECT_LT(line.whiteInGaps, 0.15f) << "lane line at " << x;
    }
    EXPECT_TRUE(IsGrey(p.At(p.width / 2, p.height - 4)));
}

TEST_F(ViewWindowTest, TheCameraFliesAlongTheRoadAtItsSpeed) {
    // 75 frames of 1/60 s at 40 m/s: 50 m on, so the dashes sit 2 m further along their period.
    Picture p = Shoot(1280, 720, 75, 40.0, "flying");
    ASSERT_EQ(p.width, 1280);
    Place(p.width, p.height, 50.0f);
    for (float x : {ViewScene::LANE_LINES[1], ViewScene::LANE_LINES[2]}) {
        SCOPED_TRACE(::testing::Message() << "lane line at " << x);
        LineCheck line = CheckLine(p, x);
        EXPECT_GT(line.whiteOnDashes, 0.85f);
        EXPECT_LT(line.whiteInGaps, 0.1f);
    }
    EXPECT_TRUE(IsGrey(p.At(p.width / 2, p.height - 4))) << Describe(p.At(p.width / 2, p.height - 4));
    Color32 top = p.At(p.width * 3 / 4, 0);
    EXPECT_GT(top.b, top.r + 30) << Describe(top);
}

}  // namespace

namespace {

// The shipped road of world 0, streamed as in a race: city first, forest after the first stage.
class StreamedRoadTest : public ::testing::Test {
protected:
    struct Shot {
        Picture picture;
        std::string output;
    };
    Shot Fly(int frames, const std::string& name) {
        std::string why;
        if (!desktoptest::XvfbDisplay::Get().Ready(why)) {
            ADD_FAILURE() << why;
            return {};
        }
        std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("tr-road-" + name + "-" + std::to_string(getpid()) + ".png");
        Outcome o = RunProgram({"view", "--world", "0", "--speed", "150", "--no-overlay", "--screenshot",
                                file.string(), "--frames", std::to_string(frames)});
        EXPECT_EQ(o.status, 0) << o.output;
        Shot s;
        EXPECT_TRUE(s.picture.Load(file.string())) << o.output;
        s.output = o.output;
        std::filesystem::remove(file);
        return s;
    }
    // Mean of the largest channel difference over a band of rows, every 4th pixel.
    static double BandDifference(const Picture& a, const Picture& b, int top, int bottom) {
        double sum = 0.0;
        int n = 0;
        for (int y = top; y < bottom; y += 4)
            for (int x = 0; x < a.width; x += 4, ++n) sum += Distance(a.At(x, y), b.At(x, y));
        return n ? sum / n : 0.0;
    }
};

TEST_F(StreamedRoadTest, AnAmbientChangeAltersTheSceneryAndTheRoadStaysUnderTheCamera) {
    Shot city = Fly(30, "city");
    Shot forest = Fly(600, "forest");  // 1,500 m: past the first stage's 900 to 1,200 m
    ASSERT_GT(city.picture.width, 0);
    ASSERT_GT(forest.picture.width, 0);
    EXPECT_NE(city.output.find(R"("ambient":"WORLD_CHUNK_1")"), std::string::npos) << city.output;
    EXPECT_NE(forest.output.find(R"("ambient":"WORLD_CHUNK_2")"), std::string::npos) << forest.output;
    for (const Picture* p : {&city.picture, &forest.picture}) {
        Color32 asphalt = p->At(p->width / 2, p->height - 20);
        EXPECT_TRUE(IsGrey(asphalt)) << Describe(asphalt);
    }
    Color32 sky = forest.picture.At(forest.picture.width / 2, 5);
    EXPECT_GT(sky.b, sky.r) << "a day sky above the forest: " << Describe(sky);
    // The roadside (above the horizon of the near road, beside it) is another place.
    EXPECT_GT(BandDifference(city.picture, forest.picture, 120, 300), 40.0);
}

}  // namespace
