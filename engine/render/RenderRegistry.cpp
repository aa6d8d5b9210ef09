/*
 * Keeps one list per component type of what is to be drawn, with each component storing its own
 * slot number so that listing and unlisting need no search. Removal from the middle only blanks a
 * slot; reading a list through Dense closes the gaps first, so callers get no null pointers. One
 * counter shared by the lists records that something changed.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
uint64_t g_renderVersion = 0;
}

// Removal leaves a hole instead of shifting the rest; holes are squeezed out, in order, when
// the list is read or before it would have to grow.
template <typename T>
struct RenderRegistry::List {
    std::vector<T*> items;
    size_t holes = 0;

    void Add(T* p) {
        // A negative index means not listed, so adding twice changes neither the list nor the
        // version.
        if (p->_registryIndex >= 0) return;
        // Compacting has to come before the index is taken, because it changes items.size().
        if (holes > 0 && items.size() == items.capacity()) Compact();
        p->_registryIndex = static_cast<int32_t>(items.size());
        items.push_back(p);
        ++g_renderVersion;
    }
    void Remove(T* p) {
        int32_t i = p->_registryIndex;
        if (i < 0) return;
        p->_registryIndex = -1;
        ++g_renderVersion;
        if (static_cast<size_t>(i) >= items.size() || items[i] != p) return;
        if (static_cast<size_t>(i) + 1 == items.size()) {
            items.pop_back();
            return;
        }
        items[i] = nullptr;
        ++holes;
    }
    const std::vector<T*>& Dense() {
        if (holes > 0) Compact();
        return items;
    }
    // w never passes the read position, so no unread entry is overwritten: [A, null, C] becomes
    // [A, C] and the index of C drops from 2 to 1.
    void Compact() {
        size_t w = 0;
        for (T* p : items) {
            if (!p) continue;
            p->_registryIndex = static_cast<int32_t>(w);
            items[w++] = p;
        }
        items.resize(w);
        holes = 0;
    }
};

template <typename T>
RenderRegistry::List<T>& RenderRegistry::ListOf() {
    static List<T> list;
    return list;
}

const std::vector<MeshRenderer*>& RenderRegistry::MeshRenderers() { return ListOf<MeshRenderer>().Dense(); }
const std::vector<Camera*>& RenderRegistry::Cameras() { return ListOf<Camera>().Dense(); }
const std::vector<Light*>& RenderRegistry::Lights() { return ListOf<Light>().Dense(); }
uint64_t RenderRegistry::version() { return g_renderVersion; }

void RenderRegistry::Add(MeshRenderer* r) { ListOf<MeshRenderer>().Add(r); }
void RenderRegistry::Remove(MeshRenderer* r) { ListOf<MeshRenderer>().Remove(r); }
void RenderRegistry::Add(Camera* c) { ListOf<Camera>().Add(c); }
void RenderRegistry::Remove(Camera* c) { ListOf<Camera>().Remove(c); }
void RenderRegistry::Add(Light* l) { ListOf<Light>().Add(l); }
void RenderRegistry::Remove(Light* l) { ListOf<Light>().Remove(l); }

}  // namespace engine
