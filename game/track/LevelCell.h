#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/foundation/BoundsG.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/MathC.h"

namespace game {

class LevelObject;

// One cell of the level's quad tree. A cell owns its children; objects attach to the deepest
// cell that contains their bounds, and every cell counts the objects of its subtree by category
// and by layer bit so that a query can skip whole subtrees. An empty category is no category:
// it is not counted, and as a query argument it matches every object.
class LevelCell : public std::enable_shared_from_this<LevelCell> {
    struct Key {
        explicit Key() = default;
    };

public:
    LevelCell(Key, const BoundsG& bounds) : _bounds(bounds) {}
    static std::shared_ptr<LevelCell> Create(const BoundsG& bounds) {
        return std::make_shared<LevelCell>(Key{}, bounds);
    }
    // Objects still attached are left without a cell.
    ~LevelCell();
    LevelCell(const LevelCell&) = delete;
    LevelCell& operator=(const LevelCell&) = delete;

    const BoundsG& Bounds() const { return _bounds; }
    // Objects attached to this cell itself, valid until one of them is destroyed or moved.
    const std::vector<LevelObject*>& Objects() const { return _objects; }
    LevelCell* Parent() const { return _parent; }
    // Leaves the old parent's children and joins the end of the new parent's.
    void SetParent(LevelCell* parent);
    const std::vector<std::shared_ptr<LevelCell>>& Children() const { return _children; }

    void AttachObject(LevelObject* obj);
    void DetachObject(LevelObject* obj);
    void NotifyObjectCategory(LevelObject* obj, std::string_view oldCat, std::string_view newCat);
    void NotifyObjectLayersMask(LevelObject* obj, int oldMask, int newMask);
    // The deepest cell containing the object's bounds, searched up and then down from this one;
    // the root when even the root does not contain them.
    LevelCell* FindObjectContainmentCell(const LevelObject* obj);
    int GetNumObjectsOfCategory(std::string_view category) const;
    // Summed over the bits of `mask`.
    int GetNumObjectsWithMask(int mask) const;
    // This cell and all its ancestors.
    void UpdateNumObjectsOfCategory(std::string_view category, int delta);
    void UpdateNumObjectsWithMask(int mask, int delta);
    // Appends the matches in tree order: a cell's own objects before its children's.
    void RecurseQuery(const BoundsG& bbox, MathC::ClipStatus clipStatus, std::string_view category, int mask,
                      std::vector<LevelObject*>& results) const;

private:
    friend class LevelObject;
    // An attached object's box changed without leaving this cell.
    void RefreshObjectBounds(const LevelObject* obj);

    BoundsG _bounds;
    std::vector<LevelObject*> _objects;
    // The objects' boxes side by side, so a query tests them without touching the objects.
    std::vector<BoundsG> _objectBounds;
    // Few categories per level: a flat list beats hashing here.
    std::vector<std::pair<std::string, int>> _numObjectsByCat;
    std::array<int, 32> _numObjectsByMask{};
    LevelCell* _parent = nullptr;
    std::vector<std::shared_ptr<LevelCell>> _children;
};

}  // namespace game
