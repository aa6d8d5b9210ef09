/*
 * Builds the level's quad tree and answers queries against it. Initialize creates the cells first
 * and then initialises the level objects below this one, since each object fetches the root cell
 * and places itself. A last pass sends them msg::OnPostInit. The queries that return a list wrap
 * the ones that fill a caller's list, and these hand the search to the root cell.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "game/foundation/MathC.h"
#include "game/track/LevelObject.h"

namespace game {

TR_REGISTER_TYPE(LevelManager, MonoBehaviour) {
    LevelManager::DescribeSingleton(t);
    TR_FIELD(worldBoundsMin);
    TR_FIELD(worldBoundsMax);
}

namespace {

}  // namespace

void LevelManager::Initialize() {
    _worldBounds.min = worldBoundsMin;
    _worldBounds.max = worldBoundsMax;
    // With QUAD_TREE_DEPTH at 5 this makes 1 + 4 + 16 + 64 + 256 = 341 cells at once.
    _rootCell = BuildQuadTree(_worldBounds, QUAD_TREE_DEPTH, true);

    std::vector<LevelObject*> objects;
    gameObject()->GetComponentsInChildren(objects, true);
    // An object's "OnInit" handlers may destroy others.
    std::vector<engine::Handle<LevelObject>> handles(objects.begin(), objects.end());
    for (const auto& obj : handles)
        if (obj) obj->Initialize();
    // A separate pass, so that a handler finds the other surviving objects already initialised.
    // The handles are tested again because handlers of the first pass may have destroyed objects.
    for (const auto& obj : handles)
        if (obj) obj->SendMessage(msg::OnPostInit, {}, SendMessageOptions::DontRequireReceiver);
}

std::shared_ptr<LevelCell> LevelManager::BuildQuadTree(const BoundsG& bounds, int depth, bool yUp) {
    std::shared_ptr<LevelCell> root = LevelCell::Create(bounds);
    // Levels are numbered from 0, so a depth of 5 gives a last level of 4.
    RecursiveBuildQuadTree(nullptr, root, 0, depth - 1, yUp);
    return root;
}

void LevelManager::RecursiveBuildQuadTree(LevelCell* parentCell, const std::shared_ptr<LevelCell>& cell, int depth,
                                          int maxDepth, bool yUp) {
    // The parent's child list takes ownership here, which keeps a cell alive after the recursive
    // call's temporary pointer is gone.
    cell->SetParent(parentCell);
    // At or past the last level (a depth below 1 asks for the root alone).
    if (depth >= maxDepth) return;
    const BoundsG& b = cell->Bounds();
    const Vector3G c = b.center();
    const Vector3G s = b.size();
    // Child centres lie a quarter of the way in from each side: for x from 0 to 100 they are 25
    // and 75, and the half size of 50 gives 0..50 and 50..100.
    const float lowX = (b.min.x + c.x) * 0.5f, highX = (b.max.x + c.x) * 0.5f;
    if (yUp) {
        // Height is not split, so each child keeps the full y range of its parent.
        const Vector3G size(s.x * 0.5f, s.y, s.z * 0.5f);
        const float lowZ = (b.min.z + c.z) * 0.5f, highZ = (b.max.z + c.z) * 0.5f;
        const Vector3G centers[4] = {{lowX, c.y, lowZ}, {highX, c.y, lowZ}, {highX, c.y, highZ}, {lowX, c.y, highZ}};
        for (const Vector3G& center : centers)
            RecursiveBuildQuadTree(cell.get(), LevelCell::Create(BoundsG(center, size)), depth + 1, maxDepth, yUp);
    } else {
        const Vector3G size(s.x * 0.5f, s.y * 0.5f, s.z);
        const float lowY = (b.min.y + c.y) * 0.5f, highY = (b.max.y + c.y) * 0.5f;
        const Vector3G centers[4] = {{lowX, lowY, c.z}, {highX, lowY, c.z}, {highX, highY, c.z}, {lowX, highY, c.z}};
        for (const Vector3G& center : centers)
            RecursiveBuildQuadTree(cell.get(), LevelCell::Create(BoundsG(center, size)), depth + 1, maxDepth, yUp);
    }
}

std::vector<LevelObject*> LevelManager::Query(const BoundsG& bbox, std::string_view category, int mask) const {
    std::vector<LevelObject*> out;
    Query(bbox, category, mask, out);
    return out;
}

std::vector<LevelObject*> LevelManager::Query(std::string_view category) const {
    std::vector<LevelObject*> out;
    Query(category, out);
    return out;
}

std::vector<LevelObject*> LevelManager::Query(int mask) const {
    std::vector<LevelObject*> out;
    Query(mask, out);
    return out;
}

void LevelManager::Query(const BoundsG& bbox, std::string_view category, int mask,
                         std::vector<LevelObject*>& out) const {
    // Cleared before the tree is tested, so a call without a tree leaves no earlier results in the
    // list.
    out.clear();
    if (_rootCell) _rootCell->RecurseQuery(bbox, MathC::ClipStatus::Overlapping, category, mask, out);
}

void LevelManager::Query(std::string_view category, std::vector<LevelObject*>& out) const {
    out.clear();
    if (_rootCell) _rootCell->RecurseQuery(_rootCell->Bounds(), MathC::ClipStatus::Overlapping, category, -1, out);
}

void LevelManager::Query(int mask, std::vector<LevelObject*>& out) const {
    out.clear();
    if (_rootCell) _rootCell->RecurseQuery(_rootCell->Bounds(), MathC::ClipStatus::Overlapping, {}, mask, out);
}

}  // namespace game
