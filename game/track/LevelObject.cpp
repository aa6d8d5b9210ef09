/*
 * Keeps a level object registered in the quad tree cell that fits its box. Initialize reads the
 * matrices and box, attaches the object and then sends msg::OnInit; later changes of box, category
 * or mask are passed on to the current cell.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/LevelObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(LevelObject, MonoBehaviour) {
    TR_FIELD(category);
    TR_FIELD(layersMask);
}

namespace {

}  // namespace

LevelObject::~LevelObject() {
    // The cell holds a plain pointer to this object, so it must be dropped before the object goes.
    if (_cell) _cell->DetachObject(this);
}

void LevelObject::SetBounds(const BoundsG& bounds) {
    _bounds = bounds;
    // The search starts at the current cell, which keeps small moves short.
    if (_cell) Place(_cell);
}

void LevelObject::SetCategory(std::string_view value) {
    // The old name must outlive the change, as the cell needs both names to correct its counts.
    std::string old = std::move(category);
    category = std::string(value);
    if (_cell) _cell->NotifyObjectCategory(this, old, category);
}

void LevelObject::SetLayersMask(int value) {
    const int old = layersMask;
    layersMask = value;
    if (_cell) _cell->NotifyObjectLayersMask(this, old, value);
}

void LevelObject::Initialize() {
    _transform = transform();
    ReadMatrices();
    _bounds = ReadBounds();
    if (_cell) _cell->DetachObject(this);
    LevelManager* level = LevelManager::Instance();
    Place(level ? level->RootCell() : nullptr);
    // Sent after placing, so a handler that calls SetBounds moves the object within the tree.
    SendMessage(msg::OnInit, {}, SendMessageOptions::DontRequireReceiver);
}

BoundsG LevelObject::ReadBounds() const {
    if (const auto* renderer = GetComponent<engine::Renderer>()) return BoundsG(renderer->bounds());
    if (const auto* collider = GetComponent<engine::Collider>()) return BoundsG(collider->bounds());
    return BoundsG(transform()->position(), Vector3G::zero());
}

void LevelObject::ReadMatrices() {
    if (!_transform) _transform = transform();
    _localToWorld = Matrix4x4G(_transform->localToWorldMatrix());
    _worldToLocal = _localToWorld.inverse();
}

void LevelObject::Place(LevelCell* from) {
    if (!from) return;
    LevelCell* target = from->FindObjectContainmentCell(this);
    // The search falls back to the root and does not give null, so a match means that _cell is
    // set.
    if (target == _cell) {
        _cell->RefreshObjectBounds(this);
        return;
    }
    if (_cell) _cell->DetachObject(this);
    target->AttachObject(this);
}

}  // namespace game
