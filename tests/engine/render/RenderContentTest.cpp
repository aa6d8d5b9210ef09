/*
 * Checks how render components are built from JSON content. First the type registry is compared
 * with the expected field names, then components are read from JSON text, their asset references
 * are resolved, and the resulting objects and the render registry's lists are inspected. Reading
 * and resolving are separate steps: the references are only dependable after Resolve, and problems
 * from both steps gather in one error list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class RenderContentTest : public testsupport::HeadlessTest {
protected:
    // A new one for each test, so assets and errors do not carry over.
    rendertest::ReadContext ctx;
};

// Keeps the order in which the type reports its fields, so the comparisons below fail on a changed
// order as well as on a missing or extra field.
std::vector<std::string> FieldNames(const TypeInfo& t) {
    std::vector<std::string> out;
    t.ForEachField([&](const FieldInfo& f) { out.push_back(f.Name()); });
    return out;
}

TEST_F(RenderContentTest, EveryRenderComponentIsRegisteredWithItsContentFields) {
    struct Case {
        const char* type;
        bool addable;
        std::vector<std::string> fields;
    };
    // MeshRenderer reports the same fields as its base Renderer, so both cases share this list.
    const std::vector<std::string> rendererFields = {"enabled",      "sharedMaterials",   "lightmapIndex",
                                                     "sortingOrder", "shadowCastingMode", "receiveShadows"};
    const Case cases[] = {
        {"MeshFilter", true, {"sharedMesh"}},
        {"Renderer", false, rendererFields},
        {"MeshRenderer", true, rendererFields},
        {"Camera",
         true,
         {"enabled", "fieldOfView", "nearClipPlane", "farClipPlane", "orthographic", "orthographicSize", "clearFlags",
          "backgroundColor", "depth", "cullingMask", "rect"}},
        {"Light",
         true,
         {"enabled", "type", "color", "intensity", "shadows", "shadowStrength", "range", "spotAngle", "cullingMask"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = TypeRegistry::Find(c.type);
        ASSERT_NE(t, nullptr);
        // A type can be added from content only if it has a factory; Renderer has none because it
        // serves as a base.
        EXPECT_EQ(static_cast<bool>(t->factory), c.addable);
        EXPECT_EQ(FieldNames(*t), c.fields);
    }
    EXPECT_TRUE(TypeRegistry::Find("MeshRenderer")->IsA(*TypeRegistry::Find("Renderer")));
    // Resources are registered so that references to them can be checked by type, but they cannot
    // be put on an object.
    for (const char* resource : {"Mesh", "Material", "Texture2D", "RenderSettingsData"}) {
        const TypeInfo* t = TypeRegistry::Find(resource);
        ASSERT_NE(t, nullptr) << resource;
        EXPECT_FALSE(t->factory) << resource << " is no component";
    }
}

TEST_F(RenderContentTest, ARoadPieceReadFromContentIsDrawnWithItsMeshAndMaterials) {
    auto box = rendertest::MakeBox({-5, 0, 0}, {5, 0.2f, 20});
    Material asphalt("Asphalt"), lines("Lines");
    // Maps the names used in the JSON to live objects. They are owned by the locals above, which
    // must outlive the reads.
    ctx.assets = {{"RoadMesh", box.get()}, {"Asphalt", &asphalt}, {"Lines", &lines}};
    GameObject* go = Make("Road");
    go->SetActive(false);  // content builds objects inactive, then switches them on
    ctx.AddComponent(go, "MeshFilter", nlohmann::json::parse(R"({"sharedMesh": {"asset": "RoadMesh"}})"));
    // The null entry must keep its place as an empty slot: dropping it would leave two materials
    // instead of three.
    auto* r = static_cast<MeshRenderer*>(ctx.AddComponent(go, "MeshRenderer", nlohmann::json::parse(R"({
        "sharedMaterials": [{"asset": "Asphalt"}, {"asset": "Lines"}, null],
        "lightmapIndex": 2, "sortingOrder": -1, "shadowCastingMode": 0, "receiveShadows": false
    })")));
    // Turns the recorded asset names into pointers, and must come before the object is switched on
    // and its mesh is asked for.
    ctx.Resolve();
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    ASSERT_NE(r, nullptr);
    go->SetActive(true);

    EXPECT_EQ(r->mesh(), box.get());
    ASSERT_EQ(r->materialCount(), 3);
    EXPECT_EQ(r->sharedMaterials()[0].Get(), &asphalt);
    EXPECT_EQ(r->sharedMaterials()[1].Get(), &lines);
    EXPECT_EQ(r->sharedMaterials()[2].Get(), nullptr);
    EXPECT_EQ(r->lightmapIndex, 2);
    EXPECT_EQ(r->sortingOrder, -1);
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(RenderRegistry::MeshRenderers(), (std::vector<MeshRenderer*>{r}));
    // The box runs from z = 0 to 20 and the object is neither scaled nor turned, so the world
    // bounds have the same length.
    EXPECT_FLOAT_EQ(r->bounds().size().z, 20.0f);

    // Switched off in content: not drawn.
    GameObject* off = Make("Off");
    ctx.AddComponent(off, "MeshRenderer", nlohmann::json::parse(R"({"enabled": false})"));
    // The list still holds only the first renderer, although the second one exists on its object.
    EXPECT_EQ(RenderRegistry::MeshRenderers(), (std::vector<MeshRenderer*>{r}));
}

TEST_F(RenderContentTest, WrongReferencesInContentAreReported) {
    Material paint("Paint");
    auto box = rendertest::MakeBox({0, 0, 0}, {1, 1, 1});
    ctx.assets = {{"Paint", &paint}, {"Box", box.get()}};
    GameObject* go = Make("Broken");
    // The name is known, but it leads to a material where a mesh is wanted. This can only be
    // noticed when the reference is resolved.
    ctx.AddComponent(go, "MeshFilter", nlohmann::json::parse(R"({"sharedMesh": {"asset": "Paint"}})"));
    ctx.AddComponent(go, "MeshRenderer", nlohmann::json::parse(R"({"sharedMaterials": {"asset": "Paint"}})"));
    ctx.AddComponent(go, "Camera", nlohmann::json::parse(R"({"fieldOfView": "wide"})"));
    ctx.Resolve();
    // The order follows the two steps. The two shape errors arise while the components are read;
    // the mesh reference fails in Resolve and so comes last, although its component was added
    // first.
    EXPECT_EQ(ctx.errors,
              (std::vector<std::string>{"/sharedMaterials: expected an array", "/fieldOfView: expected a number",
                                        "/sharedMesh: the reference does not lead to a Mesh"}));
}

TEST_F(RenderContentTest, CamerasAndLightsReadFromContentAndSurviveInstantiate) {
    // The components are read onto a template, and the checks run on a copy of it, so each value
    // must survive both the reading and the copying.
    GameObject* tpl = MakeTemplate("Rig");
    auto* cam = static_cast<Camera*>(ctx.AddComponent(tpl, "Camera", nlohmann::json::parse(R"({
        "fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 900, "clearFlags": 1,
        "backgroundColor": "#102030", "depth": 2, "cullingMask": -1, "rect": [0, 0, 0.5, 1],
        "orthographic": true, "orthographicSize": 7
    })")));
    auto* light = static_cast<Light*>(ctx.AddComponent(tpl, "Light", nlohmann::json::parse(R"({
        "type": 2, "color": [1, 0.9, 0.8], "intensity": 1.5, "shadows": 2, "shadowStrength": 0.6,
        "range": 40, "spotAngle": 50, "cullingMask": 5, "enabled": false
    })")));
    ctx.Resolve();
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(RenderRegistry::Cameras().empty()) << "templates are never listed";

    // The resolved template is cloned; only the clone, once active, may show up in the registry.
    GameObject* copy = runtime().Instantiate(*tpl);
    copy->SetActive(true);
    auto* c = copy->GetComponent<Camera>();
    auto* l = copy->GetComponent<Light>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(c->fieldOfView, 45.0f);
    EXPECT_EQ(c->nearClipPlane, 0.5f);
    EXPECT_EQ(c->farClipPlane, 900.0f);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
    // The last pair of the hex colour is blue: 0x30 is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(c->backgroundColor.b, 0x30 / 255.0f, 1e-6f);
    EXPECT_EQ(c->depth, 2.0f);
    // The mask is unsigned, so the -1 from content becomes all 32 bits set.
    EXPECT_EQ(c->cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(c->rect, Rect(0, 0, 0.5f, 1));
    EXPECT_TRUE(c->orthographic);
    EXPECT_EQ(c->orthographicSize, 7.0f);
    // Enumerations are plain numbers in content: type 2 is Spot and shadows 2 is Soft.
    EXPECT_EQ(l->type, LightType::Spot);
    EXPECT_EQ(l->color, Color(1, 0.9f, 0.8f));
    EXPECT_EQ(l->intensity, 1.5f);
    EXPECT_EQ(l->shadows, LightShadows::Soft);
    EXPECT_EQ(l->shadowStrength, 0.6f);
    EXPECT_EQ(l->range, 40.0f);
    EXPECT_EQ(l->spotAngle, 50.0f);
    EXPECT_EQ(l->cullingMask, 5u);
    // The disabled state is copied along with the fields, which keeps the light out of the
    // registry even though its object is active.
    EXPECT_FALSE(l->enabled());
    EXPECT_EQ(RenderRegistry::Cameras(), (std::vector<Camera*>{c}));
    EXPECT_TRUE(RenderRegistry::Lights().empty()) << "the light was switched off in content";
}

}  // namespace
