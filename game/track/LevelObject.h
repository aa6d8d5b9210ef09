#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Matrix4x4G.h"

namespace game {

class LevelCell;

// An object of the level registered in the level's quad tree by its world bounds, its category
// and its layer bits. Category and mask changes at run time go through the setters so that the
// cells' counts follow.
class LevelObject : public engine::MonoBehaviour {
public:
    LevelObject() = default;
    // Leaves its cell.
    ~LevelObject() override;

    engine::Transform* Transform() const { return _transform; }
    const Matrix4x4G& LocalToWorld() const { return _localToWorld; }
    const Matrix4x4G& WorldToLocal() const { return _worldToLocal; }
    const BoundsG& Bounds() const { return _bounds; }
    // Moves the object to the cell that contains the new box.
    void SetBounds(const BoundsG& bounds);
    const std::string& Category() const { return category; }
    void SetCategory(std::string_view value);
    int LayersMask() const { return layersMask; }
    void SetLayersMask(int value);
    virtual bool IsMovable() const { return false; }
    LevelCell* Cell() const { return _cell; }

    // Reads the matrices and bounds and attaches the object to the level's tree.
    virtual void Initialize();

    // Authored.
    std::string category;
    int layersMask = 0;

protected:
    // The renderer's box, else the collider's, else a zero-size box at the object's position.
    BoundsG ReadBounds() const;
    void ReadMatrices();
    // Attaches to (or moves to) the cell containing the current bounds, starting the search at
    // `from`; without a cell nothing happens.
    void Place(LevelCell* from);

    engine::Transform* _transform = nullptr;
    Matrix4x4G _localToWorld;
    Matrix4x4G _worldToLocal;
    BoundsG _bounds;

private:
    friend class LevelCell;
    LevelCell* _cell = nullptr;
};

}  // namespace game
