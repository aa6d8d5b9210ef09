/*
 * Checks the global render settings and the JSON record that fills them. A record is read field by
 * field, its asset references are resolved afterwards against a table of names, and Apply then
 * puts the values into the static settings that the getters report. Those settings are shared by
 * the tests, so the fixture resets them before and after each one. The last test covers how the
 * sun is picked from the lights in the scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/core/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSettingsData.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class RenderSettingsTest : public testsupport::HeadlessTest {
protected:
    // The reset here guards against settings left by other tests; the one in the destructor keeps
    // this test's sky, sun and fog from reaching the next.
    RenderSettingsTest() { RenderSettings::Reset(); }
    ~RenderSettingsTest() override { RenderSettings::Reset(); }

    // Reads a record the way content does, then resolves its references.
    RenderSettingsData Read(const nlohmann::json& j) {
        RenderSettingsData data;
        ok = FieldTraits<RenderSettingsData>::Read(data, j, ctx);
        // Must run before data is returned: the deferred assignments receive just the target
        // object and write it into the fields of data themselves.
        ctx.Resolve();
        return data;
    }
    rendertest::ReadContext ctx;
    // Result of the last Read. It is set before the references are resolved, so their failures
    // show in ctx.errors and not here.
    bool ok = false;
};

TEST_F(RenderSettingsTest, AWorldRecordSetsSkyFogAmbientAndSun) {
    Material sky("Dusk Sky", "Skybox");
    sky.SetColor("_SkyTop", Color(0.1f, 0.2f, 0.5f));
    Light* sun = Make("Sun")->AddComponent<Light>();
    ctx.assets = {{"DuskSky", &sky}, {"Sun", sun}};
    RenderSettingsData data = Read(nlohmann::json::parse(R"({
        "skybox": {"asset": "DuskSky"},
        "ambientMode": 1,
        "ambientLight": [0.3, 0.3, 0.4],
        "ambientEquatorColor": "#404040",
        "ambientGroundColor": [0.1, 0.1, 0.1, 1],
        "ambientIntensity": 1.25,
        "fog": true,
        "fogColor": "#8090A0",
        "fogMode": 0,
        "fogStartDistance": 40,
        "fogEndDistance": 260,
        "fogDensity": 0.02,
        "sun": {"asset": "Sun"}
    })"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();

    // Taken after reading and resolving, so the increase checked below comes from Apply alone.
    uint32_t env = RenderSettings::environmentVersion();
    data.Apply();
    EXPECT_GT(RenderSettings::environmentVersion(), env) << "a new environment is derived again";
    EXPECT_EQ(RenderSettings::skybox(), &sky);
    EXPECT_EQ(RenderSettings::skybox()->GetColor(Material::SKY_TOP_ID), Color(0.1f, 0.2f, 0.5f));
    EXPECT_EQ(RenderSettings::ambientMode(), AmbientMode::Trilight);
    EXPECT_EQ(RenderSettings::ambientLight(), Color(0.3f, 0.3f, 0.4f));
    // The record has no key for the sky colour; it takes the ambientLight value, so one field
    // feeds both getters.
    EXPECT_EQ(RenderSettings::ambientSkyColor(), Color(0.3f, 0.3f, 0.4f));
    // A hex colour holds bytes over 255: 0x40 is 64, which gives about 0.251.
    EXPECT_NEAR(RenderSettings::ambientEquatorColor().g, 0x40 / 255.0f, 1e-6f);
    // The record gives four numbers here and three for ambientLight; both lengths are accepted.
    EXPECT_EQ(RenderSettings::ambientGroundColor(), Color(0.1f, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.25f);
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_NEAR(RenderSettings::fogColor().b, 0xA0 / 255.0f, 1e-6f);
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 40.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 260.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.02f);
    EXPECT_EQ(RenderSettings::sun(), sun);

    // The sky turns through a float of its material.
    RenderSettings::skybox()->SetFloat(Material::ROTATION_ID, 12.0f);
    // Written by id through the settings and read by name from the material: both meet because
    // skybox() returns sky itself and not a copy.
    EXPECT_EQ(sky.GetFloat("_Rotation"), 12.0f);
}

TEST_F(RenderSettingsTest, FieldsLeftOutKeepTheStartUpValuesAndResetRestoresThem) {
    // A newly built record holds the start-up values, so the checks compare with it instead of
    // repeating the numbers.
    const RenderSettingsData defaults;
    RenderSettingsData data = Read(nlohmann::json::parse(R"({"fog": true, "fogDensity": 0.05})"));
    ASSERT_TRUE(ok);
    data.Apply();
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.05f);
    EXPECT_EQ(RenderSettings::fogMode(), defaults.fogMode);
    EXPECT_EQ(RenderSettings::fogEndDistance(), defaults.fogEndDistance);
    EXPECT_EQ(RenderSettings::ambientLight(), defaults.ambientLight);
    EXPECT_EQ(RenderSettings::skybox(), nullptr);

    RenderSettings::SetFogColor(Color::red());
    // A change made through a setter shows in Current() as well, and Reset discards it together
    // with what Apply wrote.
    EXPECT_EQ(RenderSettings::Current().fogColor, Color::red());
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogColor(), defaults.fogColor);
    EXPECT_EQ(RenderSettings::fogDensity(), defaults.fogDensity);
}

TEST_F(RenderSettingsTest, BadRecordsNameTheFieldAndWhatIsWrong) {
    Light* lamp = Make("Lamp")->AddComponent<Light>();
    Material notALight;
    // Both names exist but lead to the wrong type for the field that uses them: Paint is a
    // material given as the sun, Lamp a light given as the sky.
    ctx.assets = {{"Lamp", lamp}, {"Paint", &notALight}};
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"fogDensity": "thick"})", "/fogDensity: expected a number"},
        {R"({"fog": 1})", "/fog: expected true or false"},
        {R"({"fogColor": "red"})", "/fogColor: expected a colour \"#RRGGBB\" or an array of numbers"},
        {R"({"fogMode": 1.5})", "/fogMode: expected an integer"},
        {R"({"fogDistance": 10})", "/fogDistance: unknown field 'fogDistance' of RenderSettingsData"},
        {R"({"sun": {"asset": "Paint"}})", "/sun: the reference does not lead to a Light"},
        {R"({"skybox": {"asset": "Lamp"}})", "/skybox: the reference does not lead to a Material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The context is reused by the cases, so an error kept from the previous one would break
        // the count below.
        ctx.errors.clear();
        RenderSettingsData data = Read(nlohmann::json::parse(c.json));
        // One mistake gives one error, not one from reading and another from resolving. The check
        // is fatal because errors[0] is read next.
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_EQ(ctx.errors[0], c.error);
        // A rejected reference leaves the field null.
        EXPECT_EQ(data.sun.Get(), nullptr);
        EXPECT_EQ(data.skybox.Get(), nullptr);
    }
}

TEST_F(RenderSettingsTest, TheSunIsTheChosenLightWhileItShinesElseTheFirstDirectionalOne) {
    EXPECT_EQ(RenderSettings::ResolveSun(), nullptr);
    Light* bulb = Make("Bulb")->AddComponent<Light>();
    bulb->type = LightType::Point;
    EXPECT_EQ(RenderSettings::ResolveSun(), nullptr) << "point lights are no sun";
    Light* first = Make("First")->AddComponent<Light>();
    Light* chosen = Make("Chosen")->AddComponent<Light>();
    EXPECT_EQ(RenderSettings::ResolveSun(), first);
    // chosen was made after first, so it can win only through SetSun.
    RenderSettings::SetSun(chosen);
    EXPECT_EQ(RenderSettings::ResolveSun(), chosen);
    chosen->SetEnabled(false);
    EXPECT_EQ(RenderSettings::ResolveSun(), first);
    // Enabled again so that the next step tests the inactive object alone; either state by itself
    // must hand the sun back to first.
    chosen->SetEnabled(true);
    chosen->gameObject()->SetActive(false);
    EXPECT_EQ(RenderSettings::ResolveSun(), first);
    runtime().DestroyImmediate(chosen->gameObject());
    // The settings do not keep the light alive or hold on to a dangling pointer: once it is
    // destroyed, the chosen sun reads as null.
    EXPECT_EQ(RenderSettings::sun(), nullptr);
    EXPECT_EQ(RenderSettings::ResolveSun(), first);

    first->transform()->SetEulerAngles({90, 0, 0});
    Vector3 d = first->direction();
    EXPECT_NEAR(d.y, -1.0f, 1e-5f) << "a sun pitched down 90 degrees shines straight down";
}

}  // namespace
