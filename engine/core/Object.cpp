/*
 * Gives each object a slot and a generation on construction and takes them back on destruction,
 * which is how a stored pair is later resolved or refused. Scene destruction requests are passed
 * on to the Runtime and dropped if there is none.
 */
#include "engine/core/Object.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
};

SlotTable& Slots() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() { Acquire(); }
Object::Object(std::string name) : _name(std::move(name)) { Acquire(); }
Object::Object(const Object& other) : _name(other._name) { Acquire(); }

Object& Object::operator=(const Object& other) {
    _name = other._name;
    return *this;
}

void Object::Acquire() {
    SlotTable& t = Slots();
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        _slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[_slot].object = this;
    _generation = t.slots[_slot].generation;
}

Object::~Object() {
    SlotTable& t = Slots();
    SlotEntry& s = t.slots[_slot];
    s.object = nullptr;
    // Outdates the pairs already given out: with slot 5 at generation 1, a handle keeps (5, 1),
    // the entry moves to 2, and Resolve(5, 1) gives null even after a new object takes the slot.
    ++s.generation;
    // Generation 0 means unset in a handle, so a wrapped counter skips it.
    if (s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(_slot);
    ++_destroyEpoch;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& t = Slots();
    if (slot >= t.slots.size()) return nullptr;
    const SlotEntry& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

void Object::Destroy(Object* obj) {
    if (obj && Runtime::Exists()) Runtime::Current().Destroy(obj);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj && Runtime::Exists()) Runtime::Current().DestroyImmediate(obj);
}

}  // namespace engine
