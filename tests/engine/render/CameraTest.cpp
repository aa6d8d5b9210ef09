/*
 * Builds cameras in a headless runtime with an 800 by 600 screen and checks the geometry they
 * compute: conversions between world, screen and viewport points, rays, view and projection
 * matrices, pixel rectangles and aspect. Several tests run the same checks over one shared table
 * of poses, destroying each camera before the next pose. The last test follows which camera counts
 * as the main one while objects are switched on, disabled, retagged and destroyed. Screen size is
 * global state, so the fixture restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectRect(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.width, b.width, 1e-3f);
    EXPECT_NEAR(a.height, b.height, 1e-3f);
}

class CameraTest : public testsupport::HeadlessTest {
protected:
    // The expected pixel numbers in the tests rest on this size: the centre is (400, 300) and the
    // aspect is 4:3. The previous size is kept for the destructor.
    CameraTest() {
        _w = Screen::width();
        _h = Screen::height();
        Screen::SetSize(800, 600);
    }
    ~CameraTest() override { Screen::SetSize(_w, _h); }

    Camera* MakeCamera(const std::string& name, const Vector3& pos = {}, const Vector3& euler = {}) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

private:
    int _w = 0, _h = 0;
};

struct Pose {
    const char* what;
    Vector3 pos, euler;
    bool orthographic;
};
// Straight, pitched, fully rotated and reversed views, plus one orthographic entry, so that a sign
// or rotation order mistake shows up in at least one of them.
const Pose POSES[] = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}, false},
    {"chase camera above and behind", {0, 5, -10}, {15, 0, 0}, false},
    {"turned and rolled", {3, -2, 7}, {10, 30, 5}, false},
    {"looking back", {0, 1, 0}, {0, 180, 0}, false},
    {"orthographic", {1, 2, 3}, {20, -40, 0}, true},
};

TEST_F(CameraTest, ScreenPointsRoundTripToTheSameWorldPoint) {
    // Offsets in the camera's own frame, each with a positive z, so they lie ahead of the camera
    // whatever the pose.
    const Vector3 points[] = {{0, 0, 20}, {4, -3, 50}, {-10, 6, 12}, {0.5f, 0.5f, 0.9f}};
    for (const Pose& p : POSES) {
        SCOPED_TRACE(p.what);
        Camera* cam = MakeCamera("Cam", p.pos, p.euler);
        cam->orthographic = p.orthographic;
        Transform* t = cam->transform();
        for (const Vector3& local : points) {
            // Points are placed in front of the camera, in its own frame.
            Vector3 world = t->position() + t->rotation() * local;
            Vector3 screen = cam->WorldToScreenPoint(world);
            // The z of a screen point is a depth in world units and not a 0 to 1 value;
            // ScreenToWorldPoint needs it to find the way back.
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the forward axis";
            ExpectNear(cam->ScreenToWorldPoint(screen), world);
            Vector3 viewport = cam->WorldToViewportPoint(world);
            ExpectNear(cam->ViewportToWorldPoint(viewport), world);
            ExpectNear(cam->ViewportToScreenPoint(viewport), screen);
            // Viewport coordinates run from 0 to 1 across the screen where pixels run to hundreds,
            // hence the tighter tolerance.
            ExpectNear(cam->ScreenToViewportPoint(screen), viewport, 1e-5f);
        }
        // Removes the object at once instead of at the end of the frame, so cameras do not pile up
        // from one pose to the next.
        runtime().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, APointStraightAheadLandsInTheScreenCentre) {
    for (const Pose& p : POSES) {
        SCOPED_TRACE(p.what);
        Camera* cam = MakeCamera("Cam", p.pos, p.euler);
        cam->orthographic = p.orthographic;
        Transform* t = cam->transform();
        Vector3 screen = cam->WorldToScreenPoint(t->position() + t->forward() * 25.0f);
        ExpectNear(screen, {400, 300, 25});
        // Right and up in the camera's frame are right and up on the screen, whose origin is
        // the lower-left corner.
        Vector3 rightUp = cam->WorldToScreenPoint(t->position() + t->forward() * 25.0f + t->right() + t->up());
        EXPECT_GT(rightUp.x, 400.0f);
        EXPECT_GT(rightUp.y, 300.0f);
        runtime().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, TheFieldOfViewSpansTheScreenHeight) {
    Camera* cam = MakeCamera("Cam");
    cam->fieldOfView = 60.0f;
    // Half the visible height at depth 10: the 60 degree angle is the full vertical one, so 10 *
    // tan(30°) is about 5.77. The half width is that times 4/3, about 7.70.
    float half = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1.0f, 10.0f}), {0, half, 10});
    ExpectNear(cam->ViewportToWorldPoint({1.0f, 0.5f, 10.0f}), {half * 800.0f / 600.0f, 0, 10});
    // A point half the height below the axis lands on the bottom edge, which is pixel row 0.
    ExpectNear(cam->WorldToScreenPoint({0, -half, 10}), {400, 0, 10});

    cam->orthographic = true;
    cam->orthographicSize = 4.0f;
    // orthographicSize is half the view height, so the top is at y = 4 and the left edge at x = -4
    // * 4/3, about -5.33. The depth of 2 only sets z.
    ExpectNear(cam->ViewportToWorldPoint({0.0f, 1.0f, 2.0f}), {-4.0f * 800.0f / 600.0f, 4, 2});
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndThroughTheCentreAlongForward) {
    for (const Pose& p : POSES) {
        SCOPED_TRACE(p.what);
        Camera* cam = MakeCamera("Cam", p.pos, p.euler);
        cam->orthographic = p.orthographic;
        // Ray origins lie on the near plane, so the centre ray must start 0.5 ahead of the camera
        // and not at its position.
        cam->nearClipPlane = 0.5f;
        Transform* t = cam->transform();
        Ray centre = cam->ScreenPointToRay({400, 300, 0});
        ExpectNear(centre.direction, t->forward(), 1e-4f);
        ExpectNear(centre.origin, t->position() + t->forward() * 0.5f);

        // A corner ray passes through the world point under that corner at any depth.
        Ray corner = cam->ScreenPointToRay({0, 600, 0});
        EXPECT_NEAR(corner.direction.magnitude(), 1.0f, 1e-5f);
        Vector3 far = cam->ScreenToWorldPoint({0, 600, 40});
        // The direction has unit length, so the distance from the ray's origin to the far point is
        // the parameter GetPoint needs to reach it. In perspective this is longer than the depth
        // difference, because the corner ray is slanted.
        Vector3 toFar = far - corner.origin;
        ExpectNear(corner.GetPoint(toFar.magnitude()), far, 1e-2f);
        // Viewport (0, 1) and screen (0, 600) name the same top left corner.
        ExpectNear(cam->ViewportPointToRay({0, 1, 0}).origin, corner.origin);
        runtime().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ViewMatrixLooksDownMinusZAndInvertsTheCameraToWorldMatrix) {
    for (const Pose& p : POSES) {
        SCOPED_TRACE(p.what);
        Camera* cam = MakeCamera("Cam", p.pos, p.euler);
        Transform* t = cam->transform();
        t->SetLocalScale({3, 3, 3});  // ignored by the view
        Matrix4x4 view = cam->worldToCameraMatrix();
        // The view space is right-handed in the OpenGL manner: what lies 7 units ahead of the
        // camera gets z = -7, while right and up keep their signs. The scale of 3 set above must
        // not turn these distances into thirds.
        ExpectNear(view.MultiplyPoint3x4(t->position() + t->forward() * 7.0f), {0, 0, -7});
        ExpectNear(view.MultiplyPoint3x4(t->position() + t->right() * 2.0f), {2, 0, 0});
        ExpectNear(view.MultiplyPoint3x4(t->position() + t->up() * 3.0f), {0, 3, 0});
        // The product of the two matrices must be the identity, which would also fail if only one
        // of them took the scale into account.
        Matrix4x4 both = cam->cameraToWorldMatrix() * view;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m[i], Matrix4x4::identity().m[i], 1e-4f);
        runtime().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
    Camera* cam = MakeCamera("Cam");
    cam->fieldOfView = 50.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 800.0f;
    // With the full screen rect the aspect is 800 / 600, and the result must equal the plain
    // perspective matrix exactly, without tolerance.
    EXPECT_EQ(cam->projectionMatrix(), Matrix4x4::Perspective(50.0f, 800.0f / 600.0f, 0.3f, 800.0f));
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        // Depth after the projection runs from -1 at the near plane to 1 at the far plane, in both
        // modes.
        EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(vp.MultiplyPoint({0, 0, 800.0f}).z, 1.0f, 1e-3f);
        // The upper right viewport corner must come out at x = y = 1 after the projection, which
        // ties the point conversions to the matrices used for drawing.
        Vector3 edge = cam->ViewportToWorldPoint({1, 1, 20});
        Vector3 ndc = vp.MultiplyPoint(edge);
        EXPECT_NEAR(ndc.x, 1.0f, 1e-4f);
        EXPECT_NEAR(ndc.y, 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, PixelRectAndAspectComeFromTheScreenUnlessFixed) {
    Camera* cam = MakeCamera("Cam");
    ExpectRect(cam->pixelRect(), Rect(0, 0, 800, 600));
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    // The rect is in fractions of the screen: x is 0.5 * 800 = 400, the width is 400 and the
    // height is 0.5 * 600 = 300.
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 0.5f);
    ExpectRect(cam->pixelRect(), Rect(400, 0, 400, 300));
    EXPECT_EQ(cam->pixelWidth(), 400);
    EXPECT_EQ(cam->pixelHeight(), 300);
    // The centre of the camera's own rect.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {600, 150, 10});
    // It starts at 0.8 * 800 = 640 and asks for 400 pixels, but only 160 are left before the right
    // edge.
    cam->rect = Rect(0.8f, 0.0f, 0.5f, 1.0f);  // sticks out: clipped to the screen
    ExpectRect(cam->pixelRect(), Rect(640, 0, 160, 600));

    cam->rect = Rect(0, 0, 1, 1);
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    // A fixed aspect replaces the one from the screen until ResetAspect is called or a value such
    // as 0 is given.
    cam->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->SetAspect(0.0f);  // nonsense: back to the screen's
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    cam->SetAspect(1.5f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    Screen::SetSize(0, 0);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f) << "no screen yet must not divide by zero";
    // With a zero-sized screen the conversion has no meaningful answer, but it must not yield
    // infinity or NaN.
    Vector3 p = cam->ScreenToWorldPoint({10, 10, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    // This camera stays untagged: it appears in the list of all cameras below but is never the
    // main one.
    Camera* ui = MakeCamera("UI");
    Camera* off = MakeCamera("Off");
    off->gameObject()->SetTag("MainCamera");
    off->SetEnabled(false);
    Camera* hidden = MakeCamera("Hidden");
    hidden->gameObject()->SetTag("MainCamera");
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "untagged, disabled and inactive cameras never count";

    Camera* chase = MakeCamera("Chase");
    chase->gameObject()->SetTag("MainCamera");
    Camera* garage = MakeCamera("Garage");
    garage->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), chase);
    // Only enabled cameras on active objects are listed, in the order they became so; "Off" and
    // "Hidden" are absent although they were created before "Chase".
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui, chase, garage}));
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    // "Hidden" was created first, yet it joins at the end of the list. That is why "Garage" takes
    // over when "Chase" is disabled, and "Hidden" only once "Garage" is gone.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), chase) << "a camera switched on later comes after";
    chase->SetEnabled(false);
    EXPECT_EQ(Camera::main(), garage);
    runtime().Destroy(garage->gameObject());
    EXPECT_EQ(Camera::main(), garage) << "destruction waits for the end of the frame";
    // Running one frame carries out the pending destruction.
    Frames(1);
    EXPECT_EQ(Camera::main(), hidden);
    hidden->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "the tag is read when asked";
}

}  // namespace
