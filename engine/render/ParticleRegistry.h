#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem;

// The particle systems the desktop draws: every enabled one on an active object, kept up to
// date by the systems themselves, so that nothing searches the scene. Systems without live
// particles are listed too (skip them by particleCount). Removal moves the last system into the
// gap: the order is not that of listing. Listing and unlisting allocate nothing once the list has
// grown to its working size.
class ParticleRegistry {
public:
    static const std::vector<ParticleSystem*>& Systems();
    // Bumped whenever the list changes.
    static uint64_t version();

    static void Add(ParticleSystem* system);
    static void Remove(ParticleSystem* system);
};

}  // namespace engine
