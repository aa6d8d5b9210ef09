#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Position, rotation and scale relative to the parent, with the world values cached and
// refreshed lazily when an ancestor moves.
class Transform final : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);
    // Worked out from the quaternion on each call. Several angle triples describe one rotation,
    // and the quaternion does not record which was set, so the angles read back can differ from
    // those passed in.
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const;
    // Inverts the matrix afresh on every call, so keep the result when converting many points.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Uses the rotation alone, so d keeps its length; TransformVector goes through the matrix
    // instead.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    // This is the live list, not a copy: a loop over it must not add, remove or reorder children.
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for this many children without growing (pooled effects attach to copies of cars).
    void ReserveChildren(size_t count) { _children.reserve(count); }
    // A direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Passes one past the last index: with four siblings it asks for 4, so SetSiblingIndex has to
    // accept that value. Without a parent it asks for 0.
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0)); }
    void DetachChildren();
    bool IsChildOf(const Transform* other) const;
    // Set whenever the world pose changes; readers (renderers, physics) clear it.
    bool hasChanged = true;

    // Every change of a transform's own values or parent takes the next stamp of a clock shared
    // by all transforms. A reader keeps ChangeClock() from when it last looked; ChangedSince then
    // tells, without refreshing anything, whether the world pose (through this transform or any
    // ancestor) may have changed since. Many readers can each keep their own stamp.
    static uint64_t ChangeClock() { return s_changeClock; }
    bool ChangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->_parent)
            if (t->_changedAt > stamp) return true;
        return false;
    }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void Touch() {
        _changedAt = ++s_changeClock;
        MarkDirty();
    }
    void Refresh() const;

    // The engine runs on one thread.
    static inline uint64_t s_changeClock = 0;
    uint64_t _changedAt = ++s_changeClock;

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    // Plain pointers in both directions, with no destructor here to follow them: destroying a
    // Transform by itself frees neither its parent nor its children.
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    // Mutable, like the cached values below, so that const readers can refresh them. Starts true
    // because nothing has been computed yet.
    mutable bool _dirty = true;
    mutable Matrix4x4 _world;
    mutable Quaternion _worldRotation;
    mutable Vector3 _worldPosition;
};

}  // namespace engine
