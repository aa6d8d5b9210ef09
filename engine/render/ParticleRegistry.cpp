/*
 * Lists particle systems in one shared vector, while each system keeps its own position in
 * _registryIndex, so Add and Remove reach the slot without a search. A negative index means
 * unlisted, which turns repeated calls into no-ops.
 */
#include "engine/render/ParticleRegistry.h"

#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {

std::vector<ParticleSystem*>& List() {
    static std::vector<ParticleSystem*> list;
    return list;
}

uint64_t g_particleVersion = 0;

}  // namespace

const std::vector<ParticleSystem*>& ParticleRegistry::Systems() { return List(); }
uint64_t ParticleRegistry::version() { return g_particleVersion; }

void ParticleRegistry::Add(ParticleSystem* system) {
    if (!system || system->_registryIndex >= 0) return;
    auto& list = List();
    system->_registryIndex = static_cast<int32_t>(list.size());
    list.push_back(system);
    ++g_particleVersion;
}

void ParticleRegistry::Remove(ParticleSystem* system) {
    if (!system || system->_registryIndex < 0) return;
    auto& list = List();
    auto i = static_cast<size_t>(system->_registryIndex);
    system->_registryIndex = -1;
    ++g_particleVersion;
    if (i >= list.size() || list[i] != system) return;
    // Removing slot 1 of 4 moves the system from slot 3 into it and sets that system's index to 1.
    if (i + 1 < list.size()) {
        list[i] = list.back();
        list[i]->_registryIndex = static_cast<int32_t>(i);
    }
    list.pop_back();
}

}  // namespace engine
