/*
 * Keeps a moving object's bounds, cell and matrices current, with the previous matrices held
 * beside the current ones.
 */
#include "game/track/MovingLevelObject.h"

#include "engine/core/Reflect.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(MovingLevelObject, LevelObject) {}

void MovingLevelObject::Initialize() {
    LevelObject::Initialize();
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
}

void MovingLevelObject::Update() {
    _bounds = ReadBounds();
    if (LevelCell* cell = Cell()) {
        Place(cell);
    } else if (LevelManager* level = LevelManager::Instance()) {
        Place(level->RootCell());
    }
    // Copied before ReadMatrices() runs, so the pair still holds the previous update's values.
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
    ReadMatrices();
}

}  // namespace game
