// The sticker sets of the race cars and the garage previews as shipped: each set, when shown,
// lays its stickers onto the car's painted body, inside each sticker's box and showing its own
// picture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/progression/StickerSet.h"
#include "game/progression/decals/Sticker.h"
#include "game/progression/decals/StickerBuilder.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::Mesh;

// Points the engine at the shipped assets for the length of one test and puts the former root back
// afterwards, so that other tests in the same process are not affected.
class CarStickers : public testsupport::HeadlessTest {
protected:
    CarStickers() : _previous(engine::AssetPaths::Root()) {
        // The root is set first, so that the settings loaded below come from the shipped assets;
        // clearing the library drops templates loaded under the former root.
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        engine::ProjectSettings::Load();
    }
    ~CarStickers() override {
        engine::ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(_previous);
        engine::ProjectSettings::Load();
    }

    // Gives an awake copy of a template, leaving the template itself untouched. Load errors are
    // recorded without stopping the test, and a missing template gives null, which the callers
    // must check.
    GameObject* Spawn(const std::string& name) {
        engine::LoadResult result;
        GameObject* t = engine::ContentLibrary::Template(name, result);
        EXPECT_TRUE(result.errors.empty()) << name;
        if (!t) return nullptr;
        GameObject* copy = runtime().Instantiate(*t);
        copy->SetActive(true);
        return copy;
    }

    // Shows every sticker set once, as the garage and the race do, and checks what it laid.
    static void ExpectStickersOnPaint(GameObject* car, size_t minSets) {
        std::vector<game::StickerSet*> sets = car->GetComponentsInChildren<game::StickerSet>(true);
        size_t decorated = 0;
        for (game::StickerSet* set : sets) {
            SCOPED_TRACE(set->gameObject()->name());
            // Showing the set is what lays its stickers, so this has to come before their meshes
            // are looked at.
            set->SetActive(true);
            const std::vector<Decals::Sticker*> stickers = set->gameObject()->GetComponentsInChildren<Decals::Sticker>(true);
            if (set->gameObject()->name() == "Stickers0") {
                EXPECT_TRUE(stickers.empty()) << "set 0 is the bare paint";
                continue;
            }
            ASSERT_FALSE(stickers.empty());
            // Set 0 never gets here, so only sets that carry stickers count towards minSets.
            ++decorated;
            for (Decals::Sticker* sticker : stickers) ExpectLaid(*sticker);
            // Hidden again before the next set is shown, so that two decorated sets are not on the
            // car together.
            set->SetActive(false);
        }
        EXPECT_GE(decorated, minSets);
    }

    // Checks the mesh left by showing the set. The rebuild near the end comes after those checks,
    // so that it cannot stand in for a mesh that showing failed to make.
    static void ExpectLaid(Decals::Sticker& sticker) {
        SCOPED_TRACE(sticker.gameObject()->name());
        auto* filter = sticker.gameObject()->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        const Mesh* mesh = filter->sharedMesh();
        ASSERT_NE(mesh, nullptr);
        // A flat rectangle would need only 2 triangles; more than 10 means that the sticker was
        // cut from the body's surface.
        EXPECT_GT(mesh->triangleCount(), 10) << "a sticker follows the body's shape";
        auto* renderer = sticker.gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_FALSE(renderer->sharedMaterials().empty());
        EXPECT_EQ(renderer->sharedMaterials()[0].Get(), sticker.material.Get());
        // Clipped to the box, lifted only a hair off it.
        const float limit = 0.5f + sticker.pushDistance + 1e-4f;
        // Vertices are in the sticker's own space, where its box reaches from -0.5 to 0.5 on each
        // axis. With a pushDistance of 0.01 the limit is 0.5101, the last part being room for
        // rounding.
        for (const engine::Vector3& v : mesh->vertices) {
            ASSERT_LE(std::fabs(v.x), limit);
            ASSERT_LE(std::fabs(v.y), limit);
            ASSERT_LE(std::fabs(v.z), limit);
        }
        // Its own picture's cell of the shared texture, and nothing outside it.
        ASSERT_NE(sticker.sprite.Get(), nullptr);
        // The cell is in texture coordinates, like the mesh's uv, so the two compare directly.
        const engine::Rect cell = sticker.sprite->uvRect();
        for (const engine::Vector2& uv : mesh->uv) {
            ASSERT_GE(uv.x, cell.xMin() - 1e-5f);
            ASSERT_LE(uv.x, cell.xMax() + 1e-5f);
            ASSERT_GE(uv.y, cell.yMin() - 1e-5f);
            ASSERT_LE(uv.y, cell.yMax() + 1e-5f);
        }
        // Every mesh it was laid on is painted body.
        const auto targets = Decals::StickerBuilder::BuildAndSetDirty(sticker);
        // No value at all and an empty list are separate failures: either way the sticker has no
        // body to lie on.
        ASSERT_TRUE(targets.has_value());
        ASSERT_FALSE(targets->empty());
        for (GameObject* target : *targets) EXPECT_NE(target->name().find("Paint"), std::string::npos) << target->name();
    }

private:
    // Filled before the constructor's body changes the root, so it holds the root to go back to.
    std::filesystem::path _previous;
};

TEST_F(CarStickers, EveryRaceCarsSetsLieOnItsPaint) {
    for (const char* name : {"Cars/Hatchback", "Cars/Coupe", "Cars/Muscle", "Cars/Supercar"}) {
        SCOPED_TRACE(name);
        GameObject* car = Spawn(name);
        ASSERT_NE(car, nullptr);
        // At least eight decorated sets, not counting the bare Stickers0.
        ExpectStickersOnPaint(car, 8);
    }
}

TEST_F(CarStickers, EveryGaragePreviewsSetsLieOnItsPaint) {
    GameObject* stage = Spawn("Garage/GarageStage");
    ASSERT_NE(stage, nullptr);
    engine::Transform* previews = stage->transform()->Find("GaragePreviews");
    ASSERT_NE(previews, nullptr);
    // The previews are children of one stage, so each is woken in turn; a set shown under a
    // sleeping car would not be active in the scene.
    for (engine::Transform* car : previews->Children()) {
        SCOPED_TRACE(car->gameObject()->name());
        car->gameObject()->SetActive(true);
        ExpectStickersOnPaint(car->gameObject(), 8);
    }
}

}  // namespace
