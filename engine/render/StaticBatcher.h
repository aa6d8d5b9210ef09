#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class Material;

// Fewer draw calls for a hierarchy whose parts never move against each other (a block of road
// and its scenery): the meshes of the renderers under a root that share a material, a layer, a
// sorting order and shadow casting become one mesh in the root's space, drawn by one renderer on
// a new child of the root ("Static batch"), and the renderers they came from are marked as in
// the batch (still enabled: scripts and the simulated state see them as before). The batch's
// object is presentation only. Culling takes the combined mesh's one bounds.
//
// Left apart: anything below an object with a tag or a component other than a transform, a mesh
// filter and a mesh renderer (scripts move, animate or switch such parts; the game finds its
// pickups by their tag or collider and switches them off when taken), renderers
// switched off or on inactive objects, several material slots, blended materials (they sort by
// distance among themselves) and objects compact enough to get a soft shadow of their own.
// Groups of one part stay as they are.
class StaticBatcher {
public:
    // The combined meshes of one hierarchy: made for its first copy, then shared by every later
    // copy of the same hierarchy (a pool of blocks keeps one set). Owns the meshes: keep it for
    // as long as the copies are drawn.
    class Batches {
    public:
        size_t size() const { return _entries.size(); }
        const Mesh* mesh(size_t i) const { return _entries[i].mesh.get(); }

    private:
        friend class StaticBatcher;
        struct Entry {
            const Material* material;
            int parts;
            int vertices;
            std::unique_ptr<Mesh> mesh;
        };
        std::vector<Entry> _entries;
        // Meshes of an earlier grouping that copies made before may still draw.
        std::vector<std::unique_ptr<Mesh>> _retired;
    };

    struct Result {
        int batches = 0;     // renderers added
        int combined = 0;    // renderers now drawn by a batch
        int meshesMade = 0;  // 0 when every batch reused one of `batches`
    };
    static Result Combine(GameObject& root, Batches& batches);

    // On unless the environment sets TR_STATIC_BATCHING to 0 or "off": pictures with and
    // without it are compared to show that it changes nothing visible.
    static bool Enabled();
};

}  // namespace engine
