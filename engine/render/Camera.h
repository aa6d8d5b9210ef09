#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RegistryListed.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClearFlags : int32_t { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };

// A view of the scene. The camera looks along its transform's forward (+z), with +x to the
// right of the picture and +y up; scale is ignored.
//
// Matrices follow the OpenGL conventions: worldToCameraMatrix maps into a camera space that
// looks down -z (so a point in front of the camera has a negative z there), and
// projectionMatrix maps that space to clip space with depth -1 at the near plane and +1 at the
// far plane.
//
// Screen points are in pixels from the lower-left corner of the screen, with z the distance in
// world units in front of the camera along its forward axis; viewport points are the same in
// 0..1 across the camera's rect.
class Camera final : public RegistryListed<Camera> {
public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    float depth = 0.0f;                        // cameras draw from the lowest depth up
    uint32_t cullingMask = ~0u;                // layers drawn
    Rect rect = Rect(0.0f, 0.0f, 1.0f, 1.0f);  // part of the screen, normalised

    // The first listed camera tagged "MainCamera" (enabled, on an active object); none otherwise.
    static Camera* main();
    // Every enabled camera on an active object, in listing order.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // rect in pixels of the current Screen size.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of pixelRect, unless fixed with SetAspect.
    float aspect() const;
    void SetAspect(float aspect) { _aspect = aspect > 0.0f ? aspect : -1.0f; }
    void ResetAspect() { _aspect = -1.0f; }

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

private:
    friend class RenderRegistry;
    float _aspect = -1.0f;
    int32_t _registryIndex = -1;
};

}  // namespace engine
