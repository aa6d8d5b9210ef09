/*
 * Exercises Material as a store of typed properties addressed by name or by interned integer id.
 * The tests cover the defaults each shader brings, reads of missing or mistyped properties, the
 * render queue, copying, and a texture destroyed while still referenced. A version counter is
 * checked to move on real changes only, so that a reader can tell whether anything differs. The
 * last test counts heap allocations while existing properties are set and read repeatedly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

TEST(MaterialPropertyIds, NamesInternOnceAndTheWellKnownIdsMatchTheirNames) {
    // The first call assigns an id to the name and later calls return the same one, so ids can be
    // kept and compared instead of strings.
    int32_t a = Material::PropertyToID("_TestGlow");
    EXPECT_EQ(Material::PropertyToID("_TestGlow"), a);
    EXPECT_NE(Material::PropertyToID("_TestGlow2"), a);
    EXPECT_EQ(Material::PropertyName(a), "_TestGlow");
    // Ids that were never handed out, negative or far too large, give an empty name instead of
    // reading outside the table.
    EXPECT_EQ(Material::PropertyName(-3), "");
    EXPECT_EQ(Material::PropertyName(1 << 30), "");

    // These constants are fixed at compile time while names get their ids at run time, so the two
    // must be kept in step: a name registered in the wrong order would make a constant point at
    // another property.
    const std::pair<int32_t, const char*> known[] = {
        {Material::COLOR_ID, "_Color"},
        {Material::MAIN_TEX_ID, "_MainTex"},
        {Material::ROTATION_ID, "_Rotation"},
        {Material::TINT_ID, "_Tint"},
        {Material::EXPOSURE_ID, "_Exposure"},
        {Material::SKY_TOP_ID, "_SkyTop"},
        {Material::SKY_HORIZON_ID, "_SkyHorizon"},
        {Material::SKY_BOTTOM_ID, "_SkyBottom"},
    };
    for (const auto& [id, name] : known) {
        EXPECT_EQ(Material::PropertyToID(name), id) << name;
        EXPECT_EQ(Material::PropertyName(id), name);
    }
}

TEST(MaterialDefaults, EachShaderStartsWithItsOwnProperties) {
    Material standard("Road", "Standard");
    EXPECT_EQ(standard.shader(), "Standard");
    EXPECT_EQ(standard.color(), Color::white());
    EXPECT_TRUE(standard.HasProperty("_MainTex"));
    // The property exists from the start but holds no texture; HasProperty and a null texture are
    // separate answers.
    EXPECT_EQ(standard.mainTexture(), nullptr);
    EXPECT_EQ(standard.mainTextureOffset(), Vector2(0, 0));
    EXPECT_EQ(standard.mainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(standard.renderQueue(), Material::QUEUE_GEOMETRY);

    Material sky("Sky", "Skybox");
    // Skybox materials have no _Color, so the defaults depend on the shader and are not one common
    // set.
    EXPECT_FALSE(sky.HasProperty(Material::COLOR_ID));
    EXPECT_EQ(sky.GetColor("_Tint"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(sky.GetFloat("_Exposure"), 1.0f);
    EXPECT_TRUE(sky.HasProperty("_Rotation"));
    EXPECT_EQ(sky.GetFloat(Material::ROTATION_ID), 0.0f);
    EXPECT_FALSE(sky.HasProperty(Material::SKY_TOP_ID)) << "the gradient is optional";
    EXPECT_EQ(sky.renderQueue(), Material::QUEUE_BACKGROUND);

    EXPECT_EQ(Material("Smoke", "Particles").renderQueue(), Material::QUEUE_TRANSPARENT);
    EXPECT_EQ(Material("Sign", "Unlit").color(), Color::white());
    EXPECT_EQ(Material().shader(), "Standard");
    EXPECT_EQ(Material().name(), "Material");
    EXPECT_EQ(Material("Paint").shader(), "Standard") << "one argument is the name";
}

TEST(MaterialProperties, SetByNameReadsByIdAndTheOtherWayRound) {
    Texture2D tex(2, 2);
    Material m;
    // Each pair below writes through one form of the key and reads through the other, which shows
    // that both reach the same entry.
    int32_t glow = Material::PropertyToID("_Glow");
    int32_t wind = Material::PropertyToID("_Wind");
    int32_t detail = Material::PropertyToID("_DetailTex");

    m.SetFloat("_Glow", 2.5f);
    EXPECT_EQ(m.GetFloat(glow), 2.5f);
    // Setting an int replaces the float stored under the same property.
    m.SetInt(glow, 7);
    EXPECT_EQ(m.GetInt("_Glow"), 7);
    m.SetColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(m.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
    m.SetColor(Color::red());
    EXPECT_EQ(m.GetColor("_Color"), Color::red());
    m.SetVector(wind, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetVector("_Wind"), Vector4(1, 2, 3, 4));
    m.SetTexture("_DetailTex", &tex);
    EXPECT_EQ(m.GetTexture(detail), &tex);
    m.SetTextureOffset(detail, {0.25f, 0.5f});
    m.SetTextureScale("_DetailTex", {2, 3});
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), Vector2(0.25f, 0.5f));
    EXPECT_EQ(m.GetTextureScale(detail), Vector2(2, 3));
    m.SetMainTexture(&tex);
    m.SetMainTextureOffset({0.8f, 0});
    m.SetMainTextureScale({4, 4});
    EXPECT_EQ(m.GetTexture("_MainTex"), &tex);
    EXPECT_EQ(m.GetTextureOffset(Material::MAIN_TEX_ID), Vector2(0.8f, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(4, 4));
    for (const char* n : {"_Glow", "_Color", "_Wind", "_DetailTex", "_MainTex"}) EXPECT_TRUE(m.HasProperty(n)) << n;

    // What the renderer walks.
    bool sawWind = false;
    for (const auto& p : m.Properties())
        if (p.id == wind) sawWind = p.type == Material::PropertyType::Vector && p.value == Vector4(1, 2, 3, 4);
    EXPECT_TRUE(sawWind);
    ASSERT_EQ(m.TextureProperties().size(), 2u);
    // _MainTex came first, with the default Standard shader, so the texture added by hand is at
    // index 1.
    EXPECT_EQ(m.TextureProperties()[1].id, detail);
}

TEST(MaterialProperties, MissingOrMismatchedPropertiesReadAsDefaults) {
    Material m;
    int32_t none = Material::PropertyToID("_NeverSet");
    EXPECT_FALSE(m.HasProperty(none));
    EXPECT_EQ(m.GetFloat(none), 0.0f);
    EXPECT_EQ(m.GetInt("_NeverSet"), 0);
    EXPECT_EQ(m.GetColor(none), Color::clear());
    EXPECT_EQ(m.GetVector(none), Vector4());
    EXPECT_EQ(m.GetTexture(none), nullptr);
    EXPECT_EQ(m.GetTextureOffset(none), Vector2(0, 0));
    // The default scale is 1 and not 0, so a texture without settings is neither stretched nor
    // collapsed.
    EXPECT_EQ(m.GetTextureScale(none), Vector2(1, 1));
    EXPECT_FALSE(m.HasProperty(none)) << "reading must not create the property";

    m.SetFloat("_Amount", 3.0f);
    // A read of the wrong kind gives that kind's default; the stored 3.0 is not converted.
    EXPECT_EQ(m.GetColor("_Amount"), Color::clear()) << "a float is no colour";
    m.SetColor("_Tone", Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(m.GetVector("_Tone"), Vector4(1, 0.5f, 0.25f, 1)) << "colours and vectors share storage";
    EXPECT_EQ(m.GetFloat("_Tone"), 0.0f);
    // Setting another kind changes the property's type in place, so the colour read below finds
    // nothing any more.
    m.SetFloat("_Tone", 9.0f);  // a property takes the kind it was last set as
    EXPECT_EQ(m.GetFloat("_Tone"), 9.0f);
    EXPECT_EQ(m.GetColor("_Tone"), Color::clear());

    // Id 0 stands for the empty name: never stored.
    m.SetFloat(0, 1.0f);
    // The empty name maps to id 0, so this call and the one above address the same entry.
    m.SetFloat("", 1.0f);
    EXPECT_FALSE(m.HasProperty(0));
}

TEST(MaterialProperties, TextureReadsAsNoneOnceItIsGone) {
    auto tex = std::make_unique<Texture2D>(1, 1);
    Material m;
    m.SetMainTexture(tex.get());
    ASSERT_EQ(m.mainTexture(), tex.get());
    // The material does not own the texture. Destroying it must make later reads return null and
    // not a dangling pointer.
    tex.reset();
    EXPECT_EQ(m.mainTexture(), nullptr);
}

TEST(MaterialVersion, EveryChangeBumpsItAndRepeatingAValueDoesNot) {
    Texture2D tex(1, 1);
    struct Case {
        const char* what;
        std::function<void(Material&)> change;
    };
    // Each change must differ from the state prepared below: a default material with _Level at 1.
    // "new float" stores 0, the same value a missing property reads as, because adding the
    // property is itself a change.
    const Case cases[] = {
        {"colour", [](Material& m) { m.SetColor(Color::green()); }},
        {"new float", [](Material& m) { m.SetFloat("_Fresh", 0.0f); }},
        {"float", [](Material& m) { m.SetFloat("_Level", 2.0f); }},
        {"vector", [](Material& m) { m.SetVector("_Dir", Vector4(0, 1, 0, 0)); }},
        {"texture", [&tex](Material& m) { m.SetMainTexture(&tex); }},
        {"texture offset",
         [](Material& m) {
             m.SetMainTextureOffset({0.5f, 0});
         }},
        {"texture scale",
         [](Material& m) {
             m.SetMainTextureScale({2, 2});
         }},
        {"render queue", [](Material& m) { m.SetRenderQueue(Material::QUEUE_TRANSPARENT); }},
        {"shader", [](Material& m) { m.SetShader("Unlit"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material m;
        m.SetFloat("_Level", 1.0f);
        uint32_t v0 = m.version();
        c.change(m);
        uint32_t v1 = m.version();
        EXPECT_GT(v1, v0);
        // Applying the same change twice tells real changes from mere calls: the first must raise
        // the version, the second must leave it as it is.
        c.change(m);
        EXPECT_EQ(m.version(), v1) << "the same value again is no change";
    }
}

TEST(MaterialQueueAndShader, ExplicitQueueOverridesTheShadersUntilReset) {
    Material m("Glass", "Standard");
    // 2450 is the value of QUEUE_ALPHA_TEST. An explicit queue wins over the one that belongs to
    // the shader.
    m.SetRenderQueue(2450);
    EXPECT_EQ(m.renderQueue(), Material::QUEUE_ALPHA_TEST);
    // A negative value drops the explicit queue, and the shader's own applies again; that is what
    // lets the queue follow the switch to Skybox further down.
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), Material::QUEUE_GEOMETRY);
    m.SetRenderQueue(-50);
    EXPECT_EQ(m.renderQueue(), Material::QUEUE_GEOMETRY) << "below -1 means the shader's queue too";

    m.SetColor(Color::blue());
    // Changing the shader only adds what is missing. The blue stays although a fresh Skybox
    // material has no _Color.
    m.SetShader("Skybox");
    EXPECT_EQ(m.shader(), "Skybox");
    // Shader names are interned in the same table as property names, so the shader id is simply
    // the id of its name.
    EXPECT_EQ(m.shaderID(), Material::PropertyToID("Skybox"));
    EXPECT_EQ(m.color(), Color::blue()) << "existing properties stay";
    EXPECT_EQ(m.GetFloat("_Exposure"), 1.0f) << "the new shader's properties are added";
    EXPECT_EQ(m.renderQueue(), Material::QUEUE_BACKGROUND);
}

TEST(MaterialCopy, CopyIsIndependentAndCarriesEverything) {
    Texture2D tex(1, 1);
    Material original("Car Paint", "Standard");
    original.SetColor(Color::yellow());
    original.SetFloat("_Gloss", 0.7f);
    original.SetMainTexture(&tex);
    original.SetMainTextureOffset({0.1f, 0.2f});
    original.SetRenderQueue(2100);

    Material copy(original);
    // The copy is an object in its own right with a new instance id, though its name, properties
    // and queue are the same.
    EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
    EXPECT_EQ(copy.name(), "Car Paint");
    EXPECT_EQ(copy.shader(), "Standard");
    EXPECT_EQ(copy.color(), Color::yellow());
    EXPECT_EQ(copy.GetFloat("_Gloss"), 0.7f);
    EXPECT_EQ(copy.mainTexture(), &tex);
    EXPECT_EQ(copy.mainTextureOffset(), Vector2(0.1f, 0.2f));
    EXPECT_EQ(copy.renderQueue(), 2100);

    // The version is taken after the copy was made, so any change seen in it below could only come
    // from edits to the copy leaking back.
    uint32_t originalVersion = original.version();
    copy.SetColor(Color::red());
    copy.SetFloat("_Gloss", 0.1f);
    EXPECT_EQ(original.color(), Color::yellow());
    EXPECT_EQ(original.GetFloat("_Gloss"), 0.7f);
    EXPECT_EQ(original.version(), originalVersion);

    Material other("Other", "Unlit");
    uint32_t before = other.version();
    // Takes over the shader and the explicit queue along with the properties, but keeps the
    // target's own name.
    other.CopyPropertiesFromMaterial(original);
    EXPECT_EQ(other.name(), "Other");
    EXPECT_EQ(other.shader(), "Standard");
    EXPECT_EQ(other.GetFloat("_Gloss"), 0.7f);
    EXPECT_EQ(other.renderQueue(), 2100);
    EXPECT_GT(other.version(), before);
}

TEST(MaterialHotPath, SettingAndReadingExistingPropertiesAllocatesNothing) {
    Material m;
    int32_t rot = Material::PropertyToID("_Spin");
    // Everything the loop touches is created before counting starts, since the first use of a name
    // or property may allocate.
    m.SetFloat(rot, 0.0f);
    m.SetFloat("_Named", 0.0f);
    m.SetMainTextureOffset({0, 0});
    float sink = 0.0f;
    // Counting starts here; anything that allocates must stay above this line.
    testsupport::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        m.SetFloat(rot, static_cast<float>(i));
        m.SetColor(Material::COLOR_ID, Color(0, 0, i / 100.0f, 1));
        // Setting by name is part of the measured path too, so looking up a known name must not
        // build a temporary string on the heap.
        m.SetFloat("_Named", static_cast<float>(i));
        m.SetMainTextureOffset({i * 0.8f, 0});
        // The reads are summed and checked at the end so that their results are used.
        sink += m.GetFloat("_Named") + m.GetFloat(rot) + m.color().b;
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GT(sink, 0.0f);
}

}  // namespace
