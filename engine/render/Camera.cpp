/*
 * Builds a camera's matrices and converts points between world, viewport and screen. Results are
 * computed anew on each call from the transform, the public fields and the screen size, so a
 * changed field counts at once. World to screen runs through the view and projection matrices,
 * then the pixel rect; the way back skips the matrices and scales by the view's half height at the
 * given depth.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

TR_REGISTER_TYPE(Camera, Behaviour) {
    TR_FIELD(fieldOfView);
    TR_FIELD(nearClipPlane);
    TR_FIELD(farClipPlane);
    TR_FIELD(orthographic);
    TR_FIELD(orthographicSize);
    TR_FIELD(clearFlags);
    TR_FIELD(backgroundColor);
    TR_FIELD(depth);
    TR_FIELD(cullingMask);
    TR_FIELD(rect);
}

// The registry hands out raw pointers, so the camera has to leave it before its memory goes.
Camera::~Camera() { Unlist(); }


Camera* Camera::main() {
    for (Camera* c : RenderRegistry::Cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return RenderRegistry::Cameras(); }

Rect Camera::pixelRect() const {
    auto w = static_cast<float>(Screen::width());
    auto h = static_cast<float>(Screen::height());
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, (x1 > x0 ? x1 - x0 : 0.0f) * w, (y1 > y0 ? y1 - y0 : 0.0f) * h);
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    if (_aspect > 0.0f) return _aspect;
    Rect r = pixelRect();
    // An empty rect gives 1, which keeps callers from dividing by zero.
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    Matrix4x4 m;
    // Zero size or depth range would divide by zero below.
    float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
    float range = farClipPlane - nearClipPlane != 0.0f ? farClipPlane - nearClipPlane : 1e-6f;
    m(0, 0) = 1.0f / (size * aspect());
    m(1, 1) = 1.0f / size;
    m(2, 2) = -2.0f / range;
    // With near 1 and far 3, z -1 maps to -1 and z -3 to +1.
    m(2, 3) = -(farClipPlane + nearClipPlane) / range;
    return m;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    if (!t) return Matrix4x4::identity();
    // Moves the camera to the origin first, then undoes its rotation; unit scale keeps the
    // transform's scale out.
    Matrix4x4 m = Matrix4x4::TRS(Vector3(), Quaternion::Inverse(t->rotation()), Vector3::one()) *
                  Matrix4x4::Translate(-t->position());
    // Transforms look down +z, OpenGL cameras down -z.
    for (int c = 0; c < 4; ++c) m(2, c) = -m(2, c);
    return m;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    Transform* t = transform();
    if (!t) return Matrix4x4::identity();
    Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // Here the flip applies to the incoming camera-space z, hence a column instead of a row.
    for (int r = 0; r < 4; ++r) m(r, 2) = -m(r, 2);
    return m;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(v.x, v.y, v.z, 1.0f);
    float w = clip.w;
    // A point on the camera plane has no picture position; keep it finite.
    if (std::fabs(w) < 1e-12f) w = w < 0.0f ? -1e-12f : 1e-12f;
    // z is the distance ahead, not clip depth; it is negative behind the camera, where x and y
    // alone don't reveal that.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, d = viewport.z;
    // At 60 degrees and distance 10 this is about 5.77; orthographic views ignore distance.
    float halfHeight = orthographic ? orthographicSize : d * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 local(nx * halfHeight * aspect(), ny * halfHeight, d);
    Transform* t = transform();
    return t ? t->position() + t->rotation() * local : local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 origin = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
    Transform* t = transform();
    Vector3 forward = t ? t->forward() : Vector3::forward();
    if (orthographic || !t) return Ray(origin, forward);
    Vector3 dir = origin - t->position();
    // With a near plane of 0 the origin coincides with the camera, leaving no direction, so
    // forward stands in.
    return Ray(origin, dir.sqrMagnitude() > 0.0f ? dir : forward);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
