/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store local
 * values and call Touch, which stamps the change and marks the subtree dirty; world getters call
 * Refresh, which recomputes through the parents only when dirty. World setters convert their
 * argument into the parent's space and go through the local setters. SetParent relinks the tree
 * and, if asked, rebuilds the local values so that the world pose holds.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

// hasChanged is set before the early return, so a reader that cleared it without refreshing the
// pose still sees the next change.
void Transform::MarkDirty() {
    hasChanged = true;
    // A dirty transform's descendants are dirty too: none can refresh before its ancestors.
    if (_dirty) return;
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

// Asking the parent for its matrix and rotation refreshes it first, up to the nearest clean
// ancestor. That keeps the rule MarkDirty relies on: a clean transform has no dirty ancestor.
void Transform::Refresh() const {
    if (!_dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        _world = _parent->localToWorldMatrix() * local;
        // Rotation is combined separately, so it need not be extracted from a matrix that also
        // holds scale.
        _worldRotation = _parent->rotation() * _localRotation;
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _worldPosition = _world.GetPosition();
    _dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = q;
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touch();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return _world;
}

Vector3 Transform::position() const {
    Refresh();
    return _worldPosition;
}

Quaternion Transform::rotation() const {
    Refresh();
    return _worldRotation;
}

void Transform::SetPosition(const Vector3& p) {
    if (_parent) {
        SetLocalPosition(_parent->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(const Quaternion& q) {
    if (_parent) {
        // Solves parent * local = q for the local rotation.
        SetLocalRotation(Quaternion::Inverse(_parent->rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

// Multiplies the scales component by component up to the root: 2 under a parent of 3 gives 6. It
// is not cached, so each call walks all ancestors.
Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    Vector3 ps = _parent->lossyScale();
    return {ps.x * _localScale.x, ps.y * _localScale.y, ps.z * _localScale.z};
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Avoids a full 4x4 inverse for the common case of positive scale.
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    // An axis with zero scale cannot be divided out and yields 0. Unrotated at x = 10 with scale
    // 2, the world point x = 14 becomes (14 - 10) / 2 = 2.
    Vector3 s = lossyScale();
    return {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f, s.z != 0 ? local.z / s.z : 0.0f};
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world axes.
void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (relativeToSelf) {
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 d = worldPosition - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // The world values must be read before relinking, since afterwards they would be computed
    // through the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    GameObject* go = gameObject();
    bool wasRoot = _parent == nullptr;
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    _parent = newParent;
    if (_parent) _parent->_children.push_back(this);
    Touch();
    if (worldPositionStays) {
        if (_parent) {
            Vector3 ps = _parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's
            // scale is 0 the world value is kept, avoiding a division by zero.
            _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            _localScale = ws;
        }
        // These setters also stamp and mark the scale written directly above.
        SetRotation(wr);
        SetPosition(wp);
    }
    // Activation hooks run once the pose is final, so Awake and OnEnable see where the object is.
    if (go) go->OnParentChanged(wasRoot);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
    return _children[index];
}

// Takes the first child matching each part and never backtracks to a later one of the same name.
// An empty path returns this transform; a part without a match returns null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// For a root the place comes from its GameObject, as there is no parent list to search.
int Transform::GetSiblingIndex() const {
    if (!_parent) {
        GameObject* go = gameObject();
        return go ? go->RootIndex() : 0;
    }
    auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the removal, so the index refers to the list without this transform: moving A
    // to 2 in A, B, C gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// Each SetParent call removes the child from this list, which ends the loop; taking from the back
// avoids shifting the rest.
void Transform::DetachChildren() {
    while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent one to
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

}  // namespace engine
