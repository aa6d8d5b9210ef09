#pragma once

#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Object;
class Runtime;
class StateHasher;

// One number for the whole simulated state, equal on every machine that builds the same code
// and loads the same content: the loaded scenes in order (the template library left out, as
// nothing runs there), each object's name, tag, layer, active flag and local pose, each
// component's type and registered fields, then what the engine's systems keep outside the scene
// (the physics bodies) and the random generators. A replay compares it frame by frame.
class StateHash {
public:
    // A generator or store the scene does not hold (the game's own shuffles, for instance).
    using Source = void (*)(StateHasher&);
    // Registered once at start-up; sources are hashed in the order they were added.
    static void AddSource(Source source);

    // Allocates nothing.
    static uint64_t Compute(Runtime& runtime);
    // One object and everything below it, as Compute sees it.
    static void HashTree(const GameObject& object, StateHasher& hasher);
    // 16 lower-case hex digits.
    static std::string Hex(uint64_t hash);
};

// Where a referenced object sits: the names and sibling places up to its root (and a component's
// place on its object), so that a reference hashes the same in every process, whatever the
// addresses. Assets outside the scenes go by name. None hashes as zero.
void HashObjectPlace(const Object* object, StateHasher& hasher);

}  // namespace engine
