#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/track/LevelCell.h"

namespace game {

class LevelObject;

// The level root: level-wide messages are broadcast from its object to the whole level. It also
// owns the quad tree over the level's world box in which the level objects register, so that
// they can be found by box, category and layer mask.
//
// Query results are valid until a level object is destroyed or moved. An empty category matches
// every category, a mask of -1 every mask. Without a tree (before Initialize) every query is empty.
class LevelManager : public Singleton<LevelManager> {
public:
    static constexpr int QUAD_TREE_DEPTH = 5;

    engine::Transform* Root() const { return transform(); }
    LevelCell* RootCell() const { return _rootCell.get(); }
    const BoundsG& WorldBounds() const { return _worldBounds; }

    // Builds the tree over the world box and attaches every level object below this one.
    void Initialize();
    // `depth` levels of cells including the root, all made up front; yUp splits x and z.
    std::shared_ptr<LevelCell> BuildQuadTree(const BoundsG& bounds, int depth, bool yUp);
    void RecursiveBuildQuadTree(LevelCell* parentCell, const std::shared_ptr<LevelCell>& cell, int depth, int maxDepth,
                                bool yUp);

    std::vector<LevelObject*> Query(const BoundsG& bbox, std::string_view category, int mask) const;
    std::vector<LevelObject*> Query(const BoundsG& bbox, std::string_view category) const {
        return Query(bbox, category, -1);
    }
    std::vector<LevelObject*> Query(const BoundsG& bbox, int mask) const { return Query(bbox, {}, mask); }
    std::vector<LevelObject*> Query(const BoundsG& bbox) const { return Query(bbox, {}, -1); }
    // Over the whole tree.
    std::vector<LevelObject*> Query(std::string_view category) const;
    std::vector<LevelObject*> Query(int mask) const;

    // The same into the caller's list (cleared first); nothing is allocated once it has grown.
    void Query(const BoundsG& bbox, std::string_view category, int mask, std::vector<LevelObject*>& out) const;
    void Query(std::string_view category, std::vector<LevelObject*>& out) const;
    void Query(int mask, std::vector<LevelObject*>& out) const;

    // Authored, world units.
    engine::Vector3 worldBoundsMin;
    engine::Vector3 worldBoundsMax;

private:
    std::shared_ptr<LevelCell> _rootCell;
    BoundsG _worldBounds;
};

}  // namespace game
