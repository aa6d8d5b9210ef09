/*
 * Maintains the links, object lists and subtree counts of a tree of cells, and answers box queries
 * from them. Attaching or detaching an object changes the counts of its cell and of every
 * ancestor, so a query can drop a subtree whose count is zero. Counts climb the parent links
 * present at that moment and SetParent moves none, so link cells before attaching objects.
 */
#include "game/track/LevelCell.h"

#include <algorithm>

#include "game/track/LevelObject.h"

namespace game {

LevelCell::~LevelCell() {
    for (LevelObject* obj : _objects)
        if (obj->_cell == this) obj->_cell = nullptr;
}

void LevelCell::SetParent(LevelCell* parent) {
    // Holds a reference of its own, since erasing the old parent's entry could otherwise drop the
    // last one and destroy this cell midway.
    std::shared_ptr<LevelCell> self = shared_from_this();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    }
    _parent = parent;
    if (parent) parent->_children.push_back(std::move(self));
}

void LevelCell::AttachObject(LevelObject* obj) {
    if (!obj) return;
    _objects.push_back(obj);
    // Pushed in step with _objects: RecurseQuery pairs the two lists by index.
    _objectBounds.push_back(obj->Bounds());
    obj->_cell = this;
    UpdateNumObjectsOfCategory(obj->category, 1);
    UpdateNumObjectsWithMask(obj->layersMask, 1);
}

void LevelCell::DetachObject(LevelObject* obj) {
    auto it = std::find(_objects.begin(), _objects.end(), obj);
    if (it == _objects.end()) return;
    // The box goes first because its index comes from the iterator, which the next erase
    // invalidates.
    _objectBounds.erase(_objectBounds.begin() + (it - _objects.begin()));
    _objects.erase(it);
    if (obj->_cell == this) obj->_cell = nullptr;
    // Subtracts the object's present category and mask, so these must match what was counted; the
    // Notify methods keep them in step when either changes.
    UpdateNumObjectsOfCategory(obj->category, -1);
    UpdateNumObjectsWithMask(obj->layersMask, -1);
}

void LevelCell::RefreshObjectBounds(const LevelObject* obj) {
    auto it = std::find(_objects.begin(), _objects.end(), obj);
    if (it != _objects.end()) _objectBounds[static_cast<size_t>(it - _objects.begin())] = obj->Bounds();
}

void LevelCell::NotifyObjectCategory(LevelObject* /*obj*/, std::string_view oldCat, std::string_view newCat) {
    UpdateNumObjectsOfCategory(oldCat, -1);
    UpdateNumObjectsOfCategory(newCat, 1);
}

void LevelCell::NotifyObjectLayersMask(LevelObject* /*obj*/, int oldMask, int newMask) {
    // Going from mask 6 to 4 lowers bits 1 and 2, then raises bit 2, so only bit 1 loses a count.
    UpdateNumObjectsWithMask(oldMask, -1);
    UpdateNumObjectsWithMask(newMask, 1);
}

LevelCell* LevelCell::FindObjectContainmentCell(const LevelObject* obj) {
    const BoundsG& box = obj->Bounds();
    LevelCell* cell = this;
    while (cell->_parent && !cell->_bounds.Contains(box)) cell = cell->_parent;
    for (;;) {
        LevelCell* inner = nullptr;
        // The first child that contains the box wins, so where children overlap their order
        // decides.
        for (const auto& child : cell->_children) {
            if (child->_bounds.Contains(box)) {
                inner = child.get();
                break;
            }
        }
        if (!inner) return cell;
        cell = inner;
    }
}

int LevelCell::GetNumObjectsOfCategory(std::string_view category) const {
    for (const auto& [name, count] : _numObjectsByCat)
        if (name == category) return count;
    return 0;
}

int LevelCell::GetNumObjectsWithMask(int mask) const {
    const auto bits = static_cast<uint32_t>(mask);
    // An object counts once per shared bit: a single object with mask 6 gives 2 for mask 6. Only
    // zero or non-zero is exact as a test for matches.
    int total = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (bits & (1u << bit)) total += _numObjectsByMask[static_cast<size_t>(bit)];
    return total;
}

void LevelCell::UpdateNumObjectsOfCategory(std::string_view category, int delta) {
    if (category.empty()) return;
    for (LevelCell* cell = this; cell; cell = cell->_parent) {
        auto& counts = cell->_numObjectsByCat;
        auto it = std::find_if(counts.begin(), counts.end(), [category](const auto& e) { return e.first == category; });
        // Entries that fall back to zero stay in the list and read the same as a missing category.
        if (it == counts.end())
            counts.emplace_back(std::string(category), delta);
        else
            it->second += delta;
    }
}

void LevelCell::UpdateNumObjectsWithMask(int mask, int delta) {
    const auto bits = static_cast<uint32_t>(mask);
    if (bits == 0) return;
    for (LevelCell* cell = this; cell; cell = cell->_parent)
        for (int bit = 0; bit < 32; ++bit)
            if (bits & (1u << bit)) cell->_numObjectsByMask[static_cast<size_t>(bit)] += delta;
}

void LevelCell::RecurseQuery(const BoundsG& bbox, MathC::ClipStatus clipStatus, std::string_view category, int mask,
                             std::vector<LevelObject*>& results) const {
    const bool anyCategory = category.empty();
    // Mask -1 skips the layer test, so it also finds objects with mask 0, which are counted under
    // no bit.
    const bool anyMask = mask == -1;
    // The box test first: it is the cheaper way to stop, and every stop leads to the same results.
    if (clipStatus == MathC::ClipStatus::Overlapping) {
        clipStatus = MathC::GetClipStatus(bbox, _bounds);
        if (clipStatus == MathC::ClipStatus::Outside) return;
    }
    if (!anyCategory && GetNumObjectsOfCategory(category) == 0) return;
    if (!anyMask && GetNumObjectsWithMask(mask) == 0) return;
    for (size_t i = 0; i < _objects.size(); ++i) {
        if (clipStatus == MathC::ClipStatus::Overlapping &&
            MathC::GetClipStatus(bbox, _objectBounds[i]) == MathC::ClipStatus::Outside)
            continue;
        LevelObject* obj = _objects[i];
        if (!anyMask && (obj->layersMask & mask) == 0) continue;
        if (!anyCategory && obj->category != category) continue;
        results.push_back(obj);
    }
    // Passes the narrowed status down: once a cell is found fully inside, its whole subtree skips
    // the box tests.
    for (const auto& child : _children) child->RecurseQuery(bbox, clipStatus, category, mask, results);
}

}  // namespace game
