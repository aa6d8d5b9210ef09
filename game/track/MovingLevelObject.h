#pragma once

#include "game/foundation/EngineTypes.h"
#include "game/foundation/Matrix4x4G.h"
#include "game/track/LevelObject.h"

namespace game {

// A level object that moves: its bounds and cell are refreshed every frame, and last frame's
// matrices are kept.
class MovingLevelObject : public LevelObject {
public:
    bool IsMovable() const override { return true; }
    const Matrix4x4G& PrevLocalToWorld() const { return _prevLocalToWorld; }
    const Matrix4x4G& PrevWorldToLocal() const { return _prevWorldToLocal; }

    void Initialize() override;
    void Update() override;

private:
    Matrix4x4G _prevLocalToWorld;
    Matrix4x4G _prevWorldToLocal;
};

}  // namespace game
