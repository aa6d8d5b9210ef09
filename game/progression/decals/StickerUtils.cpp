/*
 * Finds the meshes a sticker may cover. GetAffectedObjects walks every object of the non-library
 * scenes, filters by state, name, subtree and layer, and then compares world bounds with the box
 * from GetBounds. The box test is coarse; exact cutting happens later, per triangle.
 */
#include "game/progression/decals/StickerUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/progression/decals/Sticker.h"

namespace Decals {

using engine::Vector3;

// Rotates the eight corners of the scaled unit box and measures their extent. Scale (2,1,1) turned
// 90 degrees about z gives size (1,2,1). Position can wait until the end because the box is
// centred on it.
engine::Bounds StickerUtils::GetBounds(const engine::Transform& transform) {
    const Vector3 s = transform.lossyScale();
    const engine::Quaternion r = transform.rotation();
    Vector3 mn, mx;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 is +x, -y, +z.
        const Vector3 corner((i & 1) ? s.x / 2 : -s.x / 2, (i & 2) ? s.y / 2 : -s.y / 2, (i & 4) ? s.z / 2 : -s.z / 2);
        const Vector3 p = r * corner;
        mn = i == 0 ? p : Vector3::Min(mn, p);
        mx = i == 0 ? p : Vector3::Max(mx, p);
    }
    return engine::Bounds(transform.position(), mx - mn);
}

std::vector<engine::MeshFilter*> StickerUtils::GetAffectedObjects(const Sticker& sticker) {
    std::vector<engine::MeshFilter*> result;
    const engine::Transform* mutual = sticker.mutualParent();
    // Without a grandparent there is no subtree to cover: nothing is touched.
    if (!mutual || !engine::Runtime::Exists()) return result;
    const engine::Bounds box = GetBounds(*sticker.transform());
    for (const auto& scene : engine::Runtime::Current().Scenes()) {
        if (scene->isLibrary()) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            engine::GameObject* go = scene->ObjectAt(i);
            if (!go->activeInHierarchy()) continue;
            auto* renderer = go->GetComponent<engine::MeshRenderer>();
            if (!renderer || !renderer->enabled()) continue;
            const engine::Transform* t = go->transform();
            // The grandparent itself counts as well as everything below it.
            if (go->name().find(PAINT) == std::string::npos || (t != mutual && !t->IsChildOf(mutual))) continue;
            if (!HasLayer(sticker.affectedLayers, go->layer())) continue;
            // Skips stickers, this one included, so a build never takes sticker meshes as its
            // surface.
            if (go->GetComponent<Sticker>()) continue;
            if (!renderer->bounds().Intersects(box)) continue;
            auto* filter = go->GetComponent<engine::MeshFilter>();
            if (filter && filter->sharedMesh()) result.push_back(filter);
        }
    }
    return result;
}

}  // namespace Decals
