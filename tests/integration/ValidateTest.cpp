// `traffic-racer validate` on the shipped content and on copies of it broken one way each.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the built program's `validate` command as a child process and checks its exit status and
// report, first on the shipped assets and then once per entry of BROKEN. Each entry gets its own
// AssetsCopy, which its function edits before the copy's root goes to Validate, so the shipped
// assets are only read. An entry without an expected line must end with status 0, the others with
// status 2 and their exact report line. A status of -1 means the command could not be started or
// did not exit normally.
struct ValidateOutcome {
    int status = -1;
    std::string output;  // standard output and standard error
};

using testsupport::Binary;
using testsupport::ShellQuoted;

ValidateOutcome Validate(const fs::path& assets) {
    ValidateOutcome o;
    // A pipe opened with "r" carries standard output only, so the redirect sends standard error
    // down it too and the report is found whichever stream it was written to.
    const std::string command = ShellQuoted(Binary()) + " validate --assets " + ShellQuoted(assets.string()) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 4096> buffer{};
    // Reads to the end of the pipe before closing it; closing early could cut the child off in the
    // middle of its report.
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) o.output.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code: a child that exits with 2 must be unpacked
    // to give 2. An end by signal becomes -1, which matches no status the tests expect.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// A missing or malformed file makes the parse throw, which fails the running test instead of
// handing back an empty value.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Replaces the whole file. The stream closes on return, so the new text is written out before a
// later Validate starts its child.
void WriteJson(const fs::path& file, const json& value) {
    std::ofstream out(file);
    out << value.dump(2);
}

// A copy of the shipped assets in a temporary folder, removed again at the end.
class AssetsCopy {
public:
    explicit AssetsCopy(const std::string& tag) {
        _root = fs::temp_directory_path() / ("tr-validate-" + tag + "-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left: the recursive copy has no
        // overwrite option and would throw on a file that already exists.
        fs::remove_all(_root);
        fs::copy(fs::path(TR_SOURCE_DIR) / "assets", _root, fs::copy_options::recursive);
    }
    ~AssetsCopy() {
        // The error_code overload keeps a failed removal from throwing, which inside a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    const fs::path& Root() const { return _root; }
    // Changes the value at a JSON pointer of one file (null removes it).
    void Set(const std::string& file, const std::string& pointer, const json& value) const {
        json data = ReadJson(_root / file);
        // Removal goes through the parent: "/worldInfo/2/trackInfo" erases the key "trackInfo"
        // from "/worldInfo/2". That erases by name, so null works for object members, not array
        // elements. Assignment creates a missing member, so a misspelt last name adds a field
        // instead of failing.
        const json::json_pointer p(pointer);
        if (value.is_null())
            data.at(p.parent_pointer()).erase(p.back());
        else
            data[p] = value;
        WriteJson(_root / file, data);
    }

private:
    fs::path _root;
};

class ValidateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so an unbuilt program gives
        // this message and not a puzzling shell status.
        ASSERT_TRUE(fs::exists(Binary())) << Binary() << " is missing: build the traffic-racer target first";
    }
};

TEST_F(ValidateTest, ShippedContentHoldsEveryInvariant) {
    const ValidateOutcome o = Validate(fs::path(TR_SOURCE_DIR) / "assets");
    EXPECT_EQ(o.status, 0) << o.output;
    // The counts are the configuration's own.
    const json config = ReadJson(fs::path(TR_SOURCE_DIR) / "assets" / "GameConfigs.json");
    size_t ambients = 0;
    for (const json& world : config["worldInfo"]) ambients += world["trackInfo"]["trackDataList"].size();
    std::smatch m;
    // The match refers into o.output, so the outcome must outlive it. Group 0 is the whole match;
    // the three counts are groups 1 to 3.
    ASSERT_TRUE(
        std::regex_search(o.output, m, std::regex("content OK: ([0-9]+) worlds, ([0-9]+) ambients, ([0-9]+) blocks")))
        << o.output;
    EXPECT_EQ(std::stoul(m[1]), config["worldInfo"].size());
    EXPECT_EQ(std::stoul(m[2]), ambients);
    // A lower bound on the total, not on each ambient: 6 ambients would need at least 18 blocks in
    // all.
    EXPECT_GE(std::stoul(m[3]), ambients * 3);
    EXPECT_GE(config["worldInfo"].size(), 3u);
}

// A null expected line marks the control case, which shows that copying alone breaks nothing.
struct BrokenCase {
    const char* name;
    std::function<void(const AssetsCopy&)> breakIt;
    const char* expected;  // one line of the report
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase; without it a case is printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

const std::string WORLD0 = "/worldInfo/0/trackInfo";

// The expected lines quote names, list positions and figures of the shipped content, so a change
// to those assets may need the same change here.
const BrokenCase BROKEN[] = {
    {"untouched copy", [](const AssetsCopy&) {}, nullptr},
    {"missing block template", [](const AssetsCopy& a) { fs::remove(a.Root() / "templates/Blocks/City_C.json"); },
     "GameConfigs.json: /worldInfo/0/trackInfo/trackDataList/0/blocks/2: no template or asset named 'Blocks/City_C'"},
    {"exit that lets no block follow at low difficulty",
     [](const AssetsCopy& a) {
         a.Set("templates/Blocks/City_Gate.json", "/children/1/components/0/fields/whiteList",
               json::array({{{"asset", "Blocks/City_C"}}}));
     },
     "templates/Blocks/City_Gate.json: /children/1/components/0/fields/whiteList: after exit 'Exit' of "
     "Blocks/City_Gate no block of ambient 0 (WORLD_CHUNK_1) of world 0 (Metro Valley) may come at difficulties 0 "
     "to 19"},
    {"ambient with no block for the start of a run",
     [](const AssetsCopy& a) {
         a.Set("GameConfigs.json", WORLD0 + "/trackDataList/1/blocks", json::array({{{"asset", "Blocks/Forest_C"}}}));
     },
     "GameConfigs.json: /worldInfo/0/trackInfo/trackDataList/1/blocks: at the start of a run no block of ambient 1 "
     "(WORLD_CHUNK_2) of world 0 (Metro Valley) may come at difficulties 0 to 19"},
    {"ambient with nothing for a relax stretch",
     [](const AssetsCopy& a) {
         // All three blocks are flagged because the expected line says that no block of the
         // ambient may come.
         for (const char* b : {"A", "B", "C"})
             a.Set(std::string("templates/Blocks/Desert_") + b + ".json", "/components/0/fields/excludeFromRelax",
                   true);
     },
     "GameConfigs.json: /worldInfo/1/trackInfo/trackDataList/1/blocks: at the start of a run no block of ambient 1 "
     "(WORLD_CHUNK_2) of world 1 (Sunset Coast) may come in a relax stretch"},
    {"cache size out of range",
     [](const AssetsCopy& a) { a.Set("templates/Blocks/City_B.json", "/components/0/fields/cacheSize", 5); },
     "templates/Blocks/City_B.json: /components/0/fields/cacheSize: 5 is not a cache size (0 Small to 2 Big)"},
    {"frequency out of range",
     [](const AssetsCopy& a) { a.Set("templates/Blocks/Snow_A.json", "/components/0/fields/frequency", 9); },
     "templates/Blocks/Snow_A.json: /components/0/fields/frequency: 9 is not a frequency (0 Lowest to 4 Highest)"},
    {"cache too small for what the road can hold",
     [](const AssetsCopy& a) { a.Set("templates/Blocks/City_A.json", "/components/0/fields/cacheSize", 0); },
     "GameConfigs.json: /worldInfo/0/trackInfo/trackDataList/0/blocks/0: Blocks/City_A can be on the road 3 times at "
     "once but its cache makes 1 (cacheSize 0, frequency 1): the streamer would make instances during the race"},
    {"world without track data",
     [](const AssetsCopy& a) { a.Set("GameConfigs.json", "/worldInfo/2/trackInfo", nullptr); },
     "GameConfigs.json: /worldInfo/2: the world has no track data (\"trackInfo\")"},
    {"world with an empty ambient list",
     [](const AssetsCopy& a) { a.Set("GameConfigs.json", "/worldInfo/1/trackInfo/trackDataList", json::array()); },
     "GameConfigs.json: /worldInfo/1/trackInfo/trackDataList: the world has no track data: no ambient, no road"},
    {"schedule asking for an ambient the world lacks",
     [](const AssetsCopy& a) {
         // The 0 ahead of the 6 makes the expected pointer end in /1, so the report must name the
         // offending element and not just the list.
         a.Set("GameConfigs.json", WORLD0 + "/stageConfiguration/2/ambientIdList", json::array({0, 6}));
     },
     "GameConfigs.json: /worldInfo/0/trackInfo/stageConfiguration/2/ambientIdList/1: ambient 6 (WORLD_CHUNK_7) folds "
     "to -2, which names none of the world's 2 ambients"},
    {"block listed twice in a world",
     [](const AssetsCopy& a) {
         a.Set("GameConfigs.json", WORLD0 + "/trackDataList/1/blocks/3", {{"asset", "Blocks/City_A"}});
     },
     "GameConfigs.json: /worldInfo/0/trackInfo/trackDataList/1/blocks/3: the block Blocks/City_A is listed again "
     "(first at /worldInfo/0/trackInfo/trackDataList/0/blocks/0): one template cannot have two ids in a world"},
    {"exit link away from the end of the road",
     [](const AssetsCopy& a) {
         a.Set("templates/Blocks/Coast_B.json", "/children/1/transform/position", json::array({0, 0, 85}));
     },
     "templates/Blocks/Coast_B.json: /components/0/fields/links/1: the exit link lies 5.00 m from the end of its "
     "road: the next block would leave a gap or overlap"},
    {"loading screen that loads a scene not in the build list",
     [](const AssetsCopy& a) { a.Set("scenes/Loading.json", "/objects/1/components/2/fields/sceneName_s", "Garage"); },
     "scenes/Loading.json: /objects/1/components/2/fields/sceneName_s: the loader loads the scene 'Garage', which is "
     "not in the build list"},
    {"build list without the loading screen",
     [](const AssetsCopy& a) {
         // Writes the list out whole, since Set cannot remove a single array element.
         a.Set("ProjectSettings.json", "/scenes", json::array({"Splash", "Game", "Demo", "Road"}));
     },
     "ProjectSettings.json: /scenes: the build list has no scene 'Loading': the game cannot open again after a "
     "watched replay"},
};

class BrokenContentTest : public ValidateTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, ReportsTheProblemWithItsFileAndPointer) {
    const BrokenCase& c = GetParam();
    AssetsCopy copy(std::to_string(&c - BROKEN));
    c.breakIt(copy);
    const ValidateOutcome o = Validate(copy.Root());
    if (!c.expected) {
        EXPECT_EQ(o.status, 0) << o.output;
        return;
    }
    EXPECT_EQ(o.status, 2) << o.output;
    // The added newline makes the expected text run to the end of its line, so extra words after
    // it fail the case. Other problems may be reported beside it.
    EXPECT_NE(o.output.find(std::string(c.expected) + "\n"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("content OK"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenContentTest, ::testing::ValuesIn(BROKEN),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique: "missing block template" becomes
                             // "missing_block_template". Two names that differ only in punctuation
                             // would collide. The cast matters because isalnum is undefined for
                             // negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
