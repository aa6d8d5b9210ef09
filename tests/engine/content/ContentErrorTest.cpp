/*
 * Feeds deliberately wrong content to the scene and template loaders and pins the exact error
 * lines that come back, each naming the file, the place in the JSON and the problem. A table of
 * cases drives one shared check, which writes the scene, notes the state of the engine, loads, and
 * then compares the errors, the log and that state. A failed load has to be all or nothing, so
 * scene, object and library counts and the journal of lifecycle calls must look as they did
 * before. A second test asks the same of templates loaded directly through the library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ContentFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"

namespace contenttest {
namespace {

using engine::LoadResult;
using engine::SceneManager;

namespace fs = std::filesystem;

// The start of an error line for a field of the probe that ProbeScene builds. What follows is the
// rest of a JSON pointer, in which a slash inside a key is written "~1", so the key "a/b" shows up
// as AT + "a~1b".
const std::string AT = "scenes/Start.json: /objects/0/components/0/fields/";

// A scene of one object "A" with one ContentProbe whose fields are `fields`.
std::string ProbeScene(const std::string& fields) {
    // The raw string stops just before the value of "fields", so `fields` must be a complete JSON
    // object. The tail closes, in turn, the component, its array, the object A, the array of roots
    // and the scene.
    return R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": )" + fields + "}]}]}";
}

// One row of the table: a scene text and the errors it must cause.
struct Case {
    // Shown by SCOPED_TRACE with a failure, since many cases run through the same assertions.
    const char* what;
    std::string scene;               // written to scenes/Start.json
    // Order matters, because the whole list is compared. For the fields of a component it is the
    // order of the keys by name, not by place in the text: "speed" is written before "count" but
    // reported after it.
    std::vector<std::string> lines;  // the errors, in order
    // For messages whose tail comes from the JSON parser, such as the column and the reason, which
    // the tests leave open.
    bool prefixOnly = false;         // the single line only has to start with lines[0]
    // Runs after the scene is written and before the load, for cases that need further files or
    // links on disk. An empty function means there is nothing more to prepare.
    std::function<void(const TempAssets&)> setup = nullptr;
};

// Adds to the content fixture one check that works for any case expected to fail.
class ContentErrorTest : public ContentTest {
protected:
    // Runs one case from writing the scene to comparing what is left. The baselines are taken anew
    // on each call, so cases can follow each other in one test as long as each leaves the engine
    // unchanged.
    void Check(const Case& c, const TempAssets& assets) {
        SCOPED_TRACE(c.what);
        assets.Write("scenes/Start.json", c.scene);
        if (c.setup) c.setup(assets);
        // The baselines come after the setup and right before the load, so any difference found
        // later is due to LoadScene alone. The journal and the log are emptied for the same
        // reason: entries from an earlier case could otherwise satisfy or spoil the checks below.
        engine::Scene* active = SceneManager::GetActiveScene();
        size_t scenes = runtime().Scenes().size();
        size_t objects = SceneObjectCount();
        size_t library = runtime().Library().ObjectCount();
        Journal().clear();
        log().Clear();

        LoadResult r = SceneManager::LoadScene("Start");

        EXPECT_FALSE(r.ok());
        if (c.prefixOnly) {
            // Stops this case if the count is not one, because the next line reads the first
            // entry. ASSERT returns from Check only, so the loop in the test still goes on to the
            // next case.
            ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.Lines());
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means "starts with" and anything else is npos.
            EXPECT_EQ(r.Lines()[0].rfind(c.lines[0], 0), 0u) << r.Lines()[0];
        } else {
            EXPECT_EQ(r.Lines(), c.lines);
        }
        // The errors go to the log as well as into the result, with the same wording.
        for (const std::string& line : r.Lines()) EXPECT_TRUE(log().Contains(engine::LogLevel::Error, line)) << line;
        // Nothing half-built is left, nothing woke, and the running scene stays.
        EXPECT_EQ(SceneManager::GetActiveScene(), active);
        EXPECT_EQ(runtime().Scenes().size(), scenes);
        EXPECT_EQ(SceneObjectCount(), objects);
        // Counts the template library apart from the scenes, since a scene may pull in templates
        // before one of its errors is found.
        EXPECT_EQ(runtime().Library().ObjectCount(), library);
        EXPECT_TRUE(Journal().empty()) << ::testing::PrintToString(Journal());
    }
};

// Runs the whole table against one temporary assets folder. Start.json is overwritten by each
// case, while files and links made by a setup stay for the cases after it.
TEST_F(ContentErrorTest, EachMistakeNamesFilePointerAndProblem) {
    TempAssets& assets = UseTempAssets();
    // A second folder that the symbolic links below point into. Its files exist and hold plain
    // valid JSON, so the refusal is about where they lie and not about a missing or broken file.
    // It must live until the loop is done, as the setup captures it by reference.
    TempAssets outside;
    outside.Write("Secret.json", R"({"name": "Secret"})");
    outside.Write("Folder/X.json", R"({"name": "X"})");
    // Gives the running scene an object of its own, so the object count would show if a failed
    // load removed it.
    Make("Running");

    // Cases with several mistakes expect all of them from a single load, so the loader has to
    // carry on after the first one.
    const Case cases[] = {
        {"bad JSON",
         "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         {"scenes/Start.json: invalid JSON: parse error at line 2, column "},
         true},
        {"empty file", "", {"scenes/Start.json: invalid JSON: parse error at line 1, column 1"}, true},
        {"a number too large for a double, where it stands",
         R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})",
         {"scenes/Start.json: /objects/0/transform/position/0: invalid JSON: number overflow parsing '1e400'"},
         true},
        {"a number too large in a field with a slash in its key",
         ProbeScene(R"({"speed": 1, "a/b": -2e308})"),
         {AT + "a~1b: invalid JSON: number overflow parsing '-2e308'"},
         true},
        {"unknown component type",
         R"({"objects": [{"name": "A", "components": [{"type": "ContentTracker"}, {"type": "NoSuchThing"}]}]})",
         {"scenes/Start.json: /objects/0/components/1/type: unknown component type 'NoSuchThing'"}},
        {"the transform as a component",
         R"({"objects": [{"components": [{"type": "Transform"}]}]})",
         {"scenes/Start.json: /objects/0/components/0/type: every object has its Transform; set \"transform\" "
          "instead"}},
        {"unknown fields, one with a slash in its name",
         ProbeScene(R"({"sped": 3, "a/b": 1})"),
         {AT + "a~1b: unknown field 'a/b' of ContentProbe", AT + "sped: unknown field 'sped' of ContentProbe"}},
        {"wrong field types, all reported",
         ProbeScene(R"({"speed": "fast", "count": 1.5, "offset": [1, 2], "flag": 1, "targets": [{"ref": "A"}, 5],
                       "record": {"weight": "x"}, "records": [{"weight": 1, "oops": 2}], "enabled": "yes"})"),
         {AT + "count: expected an integer", AT + "enabled: expected true or false",
          AT + "flag: expected true or false", AT + "offset: expected an array of 3 numbers",
          AT + "record/weight: expected a number", AT + "records/0/oops: unknown field 'oops' of ContentRecord",
          AT + "speed: expected a number",
          AT + "targets/1: expected a reference: {\"ref\": path}, {\"asset\": name}, {\"art\": name} or null"}},
        {"run-time state named by content, in a component and in a record",
         ProbeScene(R"({"frames": 3, "count": 2, "record": {"weight": 1, "uses": 4}})"),
         {AT + "frames: 'frames' of ContentProbe is run-time state and cannot be set from content",
          AT + "record/uses: 'uses' of ContentRecord is run-time state and cannot be set from content"}},
        {"references to nothing",
         ProbeScene(R"({"target": {"ref": "A/Nope"}, "peer": {"ref": "Ghost"}})"),
         {AT + "peer: no object at path 'Ghost'", AT + "target: no object at path 'A/Nope'"}},
        {"a reference of the wrong type",
         ProbeScene(R"({"tracker": {"ref": "A"}})"),
         {AT + "tracker: the reference does not lead to a ContentTracker"}},
        {"a malformed reference",
         ProbeScene(R"({"target": {"path": "A"}, "peer": {"ref": 3}})"),
         {AT + "peer: expected a reference: {\"ref\": path}, {\"asset\": name}, {\"art\": name} or null",
          AT + "target: expected a reference: {\"ref\": path}, {\"asset\": name}, {\"art\": name} or null"}},
        {"missing template and art",
         ProbeScene(R"({"prefab": {"asset": "Ghost"}, "mesh": {"art": "nope"}, "config": {"art": "test_nothing"}})"),
         {AT + "config: the art generator 'test_nothing' made nothing", AT + "mesh: no art generator named 'nope'",
          AT + "prefab: no template or asset named 'Ghost'"}},
        {"paths that leave the assets folder",
         ProbeScene(R"({"prefab": {"asset": "../outside"}, "targets": [{"asset": "/etc/hostname"},
                       {"asset": "a/../../b"}]})"),
         {AT + "prefab: the path '../outside' leaves the assets folder",
          AT + "targets/0: the path '/etc/hostname' is absolute; content paths are relative to the assets folder",
          AT + "targets/1: the path 'a/../../b' leaves the assets folder"}},
        {"symbolic links that lead out",
         ProbeScene(R"({"prefab": {"asset": "Evil"}, "target": {"asset": "sub/X"}})"),
         {AT + "prefab: the path 'templates/Evil.json' leaves the assets folder",
          AT + "target: the path 'templates/sub/X.json' leaves the assets folder"},
         false,
         [&](const TempAssets& a) {
             // The link is created inside this folder, and nothing has been written there yet.
             fs::create_directories(a.Root() / "templates");
             fs::create_symlink(outside.Root() / "Secret.json", a.Root() / "templates" / "Evil.json");
             // Here the folder is the link, not the file. "sub/X" holds no "..", so its text looks
             // harmless and only following the link shows that it ends outside the root.
             fs::create_directory_symlink(outside.Root() / "Folder", a.Root() / "templates" / "sub");
         }},
        {"errors inside a referenced template",
         ProbeScene(R"({"prefab": {"asset": "Broken"}})"),
         {"templates/Broken.json: /components/0/fields/nope: unknown field 'nope' of ContentTracker",
          AT + "prefab: the template 'Broken' has errors"},
         false,
         [](const TempAssets& a) {
             // One mistake gives two lines: the first names the template's own file and field, the
             // second names the field of the scene that asked for the template.
             a.Write("templates/Broken.json", R"({"components": [{"type": "ContentTracker", "fields": {"nope": 1}}]})");
         }},
        {"object keys",
         R"({"objects": [{"name": "A", "tag": "Boss", "layer": "Lava", "colour": 1,
                          "transform": {"position": [1, 2], "rotation": {"euler": [1]}, "size": 1},
                          "children": [{"layer": 40, "components": [{"type": "Nope"}], "active": "yes"}]}]})",
         {"scenes/Start.json: /objects/0/tag: unknown tag 'Boss' (tags are listed in ProjectSettings.json)",
          "scenes/Start.json: /objects/0/layer: unknown layer 'Lava' (layers are named in ProjectSettings.json)",
          "scenes/Start.json: /objects/0/transform/position: expected an array of 3 numbers",
          "scenes/Start.json: /objects/0/transform/rotation/euler: expected an array of 3 numbers",
          "scenes/Start.json: /objects/0/transform/size: unknown key 'size'",
          "scenes/Start.json: /objects/0/children/0/active: expected true or false",
          "scenes/Start.json: /objects/0/children/0/layer: expected a layer name or a number from 0 to 31",
          "scenes/Start.json: /objects/0/children/0/components/0/type: unknown component type 'Nope'",
          "scenes/Start.json: /objects/0/colour: unknown key 'colour'"}},
        {"the scene's own shape",
         R"({"objs": []})",
         {"scenes/Start.json: /objs: unknown key 'objs'",
          "scenes/Start.json: expected \"objects\": an array of root objects"}},
        {"roots that are not objects",
         R"({"objects": [{"name": "A"}, 3]})",
         {"scenes/Start.json: /objects/1: expected an object"}},
    };
    for (const Case& c : cases) Check(c, assets);
}

// Loads faulty templates directly, with and without a result to fill, and expects null and an
// unchanged library each time.
TEST_F(ContentErrorTest, TemplateErrorsLeaveTheLibraryAsItWas) {
    TempAssets& assets = UseTempAssets();
    // The child "Kid" is free of mistakes, so the count below also shows that good parts of a
    // faulty template do not stay behind.
    assets.Write("templates/Bad.json", R"({"components": [{"type": "ContentProbe", "fields": {"target": {"ref": "Nope"},
        "speed": true}}], "children": [{"name": "Kid", "components": [{"type": "ContentTracker"}]}]})");
    // Taken once for all cases, so even a single object left by an early one would fail the later
    // ones too.
    size_t library = runtime().Library().ObjectCount();
    struct TemplateCase {
        const char* name;
        std::vector<std::string> lines;
    };
    // The three ways to fail: a file with wrong content, a name without a file, and a name that
    // leads out of the assets folder.
    const TemplateCase cases[] = {
        {"Bad",
         {"templates/Bad.json: /components/0/fields/speed: expected a number",
          "templates/Bad.json: /components/0/fields/target: no object at path 'Nope'"}},
        {"Absent", {"templates/Absent.json: no template named 'Absent'"}},
        {"../Up", {"templates/../Up.json: the path '../Up' leaves the assets folder"}},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResult r;
        EXPECT_EQ(engine::ContentLibrary::Template(c.name, r), nullptr);
        EXPECT_EQ(r.Lines(), c.lines);
        EXPECT_EQ(runtime().Library().ObjectCount(), library);
        // Without a result to fill, the same lines go to the log.
        log().Clear();
        // The same template is asked for a second time and must report its errors again, so a
        // first failure may not turn into a silent null.
        EXPECT_EQ(engine::ContentLibrary::Template(c.name), nullptr);
        for (const std::string& line : c.lines) EXPECT_TRUE(log().Contains(engine::LogLevel::Error, line)) << line;
    }
}

}  // namespace
}  // namespace contenttest
