#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Base of everything a handle can refer to: scene objects, components and shared resources.
// Each live object owns a slot in a table of (pointer, generation); a handle remembers both, so
// it reads as none as soon as its target is destroyed, even if the slot is reused.
class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: it gets a slot of its own and keeps only the name.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Unique among live objects; never reused while the process runs.
    int64_t GetInstanceID() const { return (static_cast<int64_t>(_generation) << 32) | _slot; }

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

    static Object* Resolve(uint32_t slot, uint32_t generation);
    // Counts object destructions; code holding raw pointers for a moment can skip re-validating
    // them while it has not moved.
    static uint64_t DestroyEpoch() { return _destroyEpoch; }

    // Deferred destruction (end of frame) for scene objects and components; resources are owned
    // by their caches and ignore it.
    static void Destroy(Object* obj);
    static void DestroyImmediate(Object* obj);

protected:
    std::string _name;

private:
    static inline uint64_t _destroyEpoch = 0;
    void Acquire();
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
