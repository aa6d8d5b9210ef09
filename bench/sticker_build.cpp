// A sticker built onto a 5,000-vertex painted body: vertices merged through the spatial hash
// against the linear search, with the same mesh out of both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/progression/decals/MeshBuilder.h"
#include "game/progression/decals/Sticker.h"
#include "game/progression/decals/StickerBuilder.h"

using namespace engine;

namespace {

// 71 points a side make 70 x 70 cells, or 9,800 triangles. The coordinates divide by GRID - 1, so
// it must stay above 1.
constexpr int GRID = 71;  // 71 x 71 = 5,041 vertices

struct Scene {
    Scene() {
        texture = std::make_unique<Texture2D>(64, 64);
        sprite = Sprite::Create(texture.get(), Rect(0, 0, 64, 64));
        material.SetMainTexture(texture.get());
        // The sticker and the painted body share one root: Car holds Stickers, with Stripe in it,
        // and BodyPaint. Build is handed only the sticker, so the surface has to be found through
        // the scene.
        GameObject* car = GameObject::Create("Car");
        GameObject* holder = GameObject::Create("Stickers");
        holder->transform()->SetParent(car->transform());
        GameObject* body = GameObject::Create("BodyPaint");
        body->transform()->SetParent(car->transform());
        Mesh* mesh = body->AddComponent<MeshFilter>()->mesh();
        for (int y = 0; y < GRID; ++y)
            for (int x = 0; x < GRID; ++x) {
                // Both run from -0.5 to 0.5: x = 0 gives -0.5, x = 35 gives 0 and x = 70 gives
                // 0.5.
                float fx = x / float(GRID - 1) - 0.5f, fy = y / float(GRID - 1) - 0.5f;
                mesh->vertices.emplace_back(fx * 1.6f, fy * 1.6f, 0.05f * std::sin(fx * 9.0f) * std::cos(fy * 7.0f));
            }
        for (int y = 0; y + 1 < GRID; ++y)
            for (int x = 0; x + 1 < GRID; ++x) {
                int i = y * GRID + x;
                // The cell is cut from corner i to the opposite corner i + 72. Cell 0 gives 0, 72,
                // 1 and 0, 71, 72, wound the same way.
                mesh->triangles.insert(mesh->triangles.end(), {i, i + GRID + 1, i + 1, i, i + GRID, i + GRID + 1});
            }
        mesh->RecalculateBounds();
        body->AddComponent<MeshRenderer>();
        GameObject* s = GameObject::Create("Stripe");
        s->transform()->SetParent(holder->transform());
        s->transform()->SetLocalPosition(Vector3(0, 0, -0.2f));
        s->transform()->SetLocalScale(Vector3(1.4f, 1.4f, 1.0f));
        sticker = s->AddComponent<Decals::Sticker>();
        sticker->material = &material;
        sticker->sprite = sprite.get();
    }
    const Mesh& Build(Decals::MeshBuilder& builder) {
        Decals::StickerBuilder::Build(builder, *sticker);
        return *sticker->GetComponent<MeshFilter>()->sharedMesh();
    }
    // Declared first, so it exists before the constructor creates objects and outlives the
    // texture, sprite and material below.
    Runtime runtime;
    std::unique_ptr<Texture2D> texture;
    std::unique_ptr<Sprite> sprite;
    Material material{"Sticker"};
    Decals::Sticker* sticker = nullptr;
};

bool SameMesh(const Mesh& a, const Mesh& b) {
    return a.vertices == b.vertices && a.normals == b.normals && a.uv == b.uv && a.triangles == b.triangles;
}

void Run(benchmark::State& state, bool hashed) {
    Scene scene;
    Decals::MeshBuilder builder;
    builder.SetHashed(hashed);
    Decals::MeshBuilder reference;
    reference.SetHashed(!hashed);
    // Has to be a copy: both builders put their result in the same sticker's mesh filter, so a
    // reference could end up comparing the second mesh with itself.
    Mesh first = scene.Build(reference);
    // Runs the other search once, untimed, so the timed builder has already done one build. The
    // comparison goes by order too: the same surface with its vertices in another order fails, and
    // the loop below then does no iterations.
    if (!SameMesh(first, scene.Build(builder))) state.SkipWithError("the two searches built different meshes");
    for (auto _ : state) benchmark::DoNotOptimize(scene.Build(builder).vertices.data());
    state.counters["vertices"] = static_cast<double>(first.vertices.size());
}

void BM_StickerBuildHashed(benchmark::State& state) { Run(state, true); }
void BM_StickerBuildLinear(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_StickerBuildHashed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickerBuildLinear)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
