/*
 * Turns the surfaces under a sticker into the sticker's own mesh. Build asks StickerUtils for the
 * target meshes, brings their triangles into the sticker's space, drops those facing the wrong
 * way, clips the rest to the box and collects them in the MeshBuilder. The result is then lifted
 * off the surface and written to the sticker's MeshFilter. The builder and the lists in
 * AddTriangle are shared between calls, so one build must finish before the next begins.
 */
#include "game/progression/decals/StickerBuilder.h"

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/progression/decals/PolygonClippingUtils.h"
#include "game/progression/decals/Sticker.h"
#include "game/progression/decals/StickerUtils.h"

namespace Decals {

using engine::Vector3;

MeshBuilder& StickerBuilder::builder() {
    static MeshBuilder shared;
    return shared;
}

std::optional<std::vector<engine::GameObject*>> StickerBuilder::BuildAndSetDirty(Sticker& sticker) {
    return Build(builder(), sticker);
}

std::optional<std::vector<engine::GameObject*>> StickerBuilder::Build(MeshBuilder& builder, Sticker& sticker) {
    engine::GameObject* go = sticker.gameObject();
    auto* filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();

    // A mesh that is not readable is left as it stands, and the build gives up.
    if (const engine::Mesh* existing = filter->sharedMesh(); existing && !existing->isReadable) return std::nullopt;
    // Without a material or a picture, both mesh and material are taken off, so nothing of an
    // earlier picture stays visible.
    if (!sticker.material || !sticker.sprite) {
        filter->SetSharedMesh(nullptr);
        renderer->SetSharedMaterial(nullptr);
        return std::nullopt;
    }
    const std::vector<engine::MeshFilter*> targets = StickerUtils::GetAffectedObjects(sticker);
    for (const engine::MeshFilter* target : targets) Build(builder, sticker, *target);
    // Comes after all targets, because a vertex shared by several triangles or meshes has its
    // final normal only then.
    builder.Push(sticker.pushDistance);

    // Names the mesh only when it is first made; later builds refill the same mesh. The call to
    // mesh() has to leave a mesh in the filter, as sharedMesh is dereferenced below.
    if (!filter->sharedMesh()) {
        engine::Transform* parent = sticker.transform()->parent();
        engine::Transform* mutual = sticker.mutualParent();
        engine::Mesh* mesh = filter->mesh();
        mesh->SetName(GetName(go->name(), parent ? parent->gameObject()->name() : "",
                              mutual ? mutual->gameObject()->name() : ""));
    }
    builder.ToMesh(*filter->sharedMesh());
    renderer->SetSharedMaterial(sticker.material.Get());

    // Lists every target searched, including those whose triangles were all rejected or clipped
    // away.
    std::vector<engine::GameObject*> objects;
    objects.reserve(targets.size());
    for (const engine::MeshFilter* target : targets) objects.push_back(target->gameObject());
    return objects;
}

void StickerBuilder::Build(MeshBuilder& builder, const Sticker& sticker, const engine::MeshFilter& target) {
    const engine::Mesh* mesh = target.sharedMesh();
    if (!mesh) return;
    // Takes target-local points through world space into the sticker's space, where the box is
    // -0.5..0.5 whatever the sticker's size or rotation.
    const engine::Matrix4x4 m = sticker.transform()->worldToLocalMatrix() * target.transform()->localToWorldMatrix();
    const auto& v = mesh->vertices;
    const auto& tri = mesh->triangles;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        AddTriangle(builder, sticker, m.MultiplyPoint(v[static_cast<size_t>(tri[i])]),
                    m.MultiplyPoint(v[static_cast<size_t>(tri[i + 1])]),
                    m.MultiplyPoint(v[static_cast<size_t>(tri[i + 2])]));
    }
}

void StickerBuilder::AddTriangle(MeshBuilder& builder, const Sticker& sticker, const Vector3& v1, const Vector3& v2,
                                 const Vector3& v3) {
    const engine::Sprite* sprite = sticker.sprite.Get();
    const engine::Rect rect = To01(sprite ? sprite->rect : engine::Rect(0, 0, 1, 1), sprite ? sprite->texture() : nullptr);
    const Vector3 normal = Vector3::Cross(v2 - v1, v3 - v1).normalized();
    // The picture looks along +z, so a surface facing it has normal -z and angle 0. Corners
    // (0,0,0), (0,1,0), (1,0,0) give exactly that. At maxAngle 90 only surfaces turned away are
    // dropped; edge-on ones pass.
    if (Vector3::Angle(Vector3(0, 0, 1), -normal) > sticker.maxAngle) return;
    static std::vector<Vector3> triangle(3);
    static std::vector<Vector3> polygon;
    triangle[0] = v1;
    triangle[1] = v2;
    triangle[2] = v3;
    PolygonClippingUtils::ClipInto(triangle, polygon);
    if (polygon.empty()) return;
    builder.AddPolygon(polygon, normal, rect);
}

// Converts a pixel rect to texture fractions: x 128 and width 256 on a 512-wide texture become
// 0.25 and 0.5. Without a usable texture the rect returns unchanged, which suits the 0..1 rect
// used when there is no sprite.
engine::Rect StickerBuilder::To01(const engine::Rect& rect, const engine::Texture2D* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return rect;
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    return engine::Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

std::string StickerBuilder::GetName(std::string_view n, std::string_view pN, std::string_view ppN) {
    return fmt::format("{}{}{}", n, pN, ppN);
}

}  // namespace Decals
