#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture2D.h"
#include "game/progression/decals/MeshBuilder.h"

namespace Decals {

class Sticker;

// Builds a sticker's mesh from the painted meshes in its box. All stickers share one builder;
// builds run on the main thread and never overlap.
class StickerBuilder {
public:
    static MeshBuilder& builder();

    static std::optional<std::vector<engine::GameObject*>> BuildAndSetDirty(Sticker& sticker);
    // The objects whose meshes took the sticker; none when the build gave up.
    static std::optional<std::vector<engine::GameObject*>> Build(MeshBuilder& builder, Sticker& sticker);
    static void Build(MeshBuilder& builder, const Sticker& sticker, const engine::MeshFilter& target);
    static void AddTriangle(MeshBuilder& builder, const Sticker& sticker, const engine::Vector3& v1,
                            const engine::Vector3& v2, const engine::Vector3& v3);
    static engine::Rect To01(const engine::Rect& rect, const engine::Texture2D* texture);
    static std::string GetName(std::string_view n, std::string_view pN, std::string_view ppN);
};

}  // namespace Decals
