/*
 * Runs the program with a list of arguments and judges it from outside, by its exit status and the
 * text it prints. Each test hands its arguments to RunProgram, or to RunWithoutWriteAccess when
 * file modes must bind, and gets an Outcome back. The tests expect status 2 for a wrong option or
 * broken content, 1 for a session whose progress was not saved, and 0 for success. Tests that need
 * files of their own make them in a TempFolder, which has to outlive the runs that use it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Outcome;
using testsupport::RunProgram;

// Counts matches that do not overlap, as the search resumes behind each one: "aa" is found twice
// in "aaaa". The part must not be empty, or the search would stay at one place for ever.
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A folder of its own under the temporary folder, removed with the test.
struct TempFolder {
    // The process id keeps test processes running side by side apart, since an unseeded rand()
    // gives the same sequence in each; rand() separates the folders within one process.
    fs::path path = fs::temp_directory_path() / ("tr-cli-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
    // A stream does not create folders, so the parents of a path such as "templates/X.json" are
    // made first. The unnamed stream closes at the end of its statement, so the text is in the
    // file before a program is started to read it.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << text;
    }
};

// One row of a table of wrong command lines: a label for the trace, the arguments, and a piece of
// text that has to appear somewhere in the output.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    std::string says;
};

TEST(CommandLine, NumericOptionsRefuseWhatIsNotAFiniteNumberInRange) {
    // The rows cover separate ways to fail. Text that does not parse is quoted ('abc', '1.5'), nan
    // and inf parse but are not finite, and numbers too large for their type, such as 1e400, are
    // reported as out of range in the digits that were typed. An option with only a lower bound
    // says "is less than 0" and names no upper one.
    const Refusal cases[] = {
        {"a negative car", {"run", "--car", "-1"}, "--car: -1 is less than 0"},
        {"a negative world", {"play", "--world", "-3"}, "--world: -3 is less than 0"},
        {"a word for seconds", {"run", "--seconds", "abc"}, "--seconds: 'abc' is not a number"},
        {"NaN seconds", {"run", "--seconds", "nan"}, "--seconds: nan is not a finite number"},
        {"infinite seconds", {"run", "--seconds", "inf"}, "--seconds: inf is not a finite number"},
        {"seconds beyond a double", {"run", "--seconds", "1e400"}, "--seconds: 1e400 is not in the range 0.1 to 360000"},
        {"NaN frame time", {"run", "--frame-time", "nan"}, "--frame-time: nan is not a finite number"},
        {"an empty seed", {"run", "--seed", ""}, "--seed: an empty value is not a number"},
        {"a fraction of a frame", {"run", "--frames", "1.5"}, "--frames: '1.5' is not a whole number"},
        {"more resurrections than allowed", {"run", "--resurrect", "1001"}, "--resurrect: 1001 is not in the range 0 to 1000"},
        {"NaN camera speed", {"view", "--speed", "nan"}, "--speed: nan is not a finite number"},
        {"NaN bench length", {"view", "--bench", "--bench-seconds", "nan"}, "--bench-seconds: nan is not a finite number"},
        {"no frames to record", {"play", "--bench", "--bench-frames", "0"}, "--bench-frames: 0 is not in the range 1 to 1000000"},
        {"minus infinity speed", {"view", "--speed", "-inf"}, "--speed: -inf is not a finite number"},
        {"a window too wide", {"play", "--width", "99999999999999999999"}, "--width: 99999999999999999999 is not in the range 64 to 16384"},
        {"an empty window height", {"view", "--height", ""}, "--height: an empty value is not a number"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RunProgram(c.args, false);
        EXPECT_EQ(out.status, 2) << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << out.output;
        // No bound of a type's own limits, which read as a wall of digits.
        EXPECT_EQ(out.output.find("2147483647"), std::string::npos) << out.output;
    }
}

// A benchmark's record is either a count of frames or a length of time.
TEST(CommandLine, ACountOfFramesToRecordNeedsABenchmarkAndNoLengthOfTime) {
    // The second row also passes --bench, so the missing requirement of the first row cannot be
    // what refuses it.
    const Refusal cases[] = {
        {"frames to record without a record", {"play", "--bench-frames", "60"}, "--bench-frames requires --bench"},
        {"a record of frames and of seconds",
         {"play", "--bench", "--bench-frames", "60", "--seconds", "5"},
         "--seconds excludes --bench-frames"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RunProgram(c.args, false);
        EXPECT_EQ(out.status, 2) << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << out.output;
    }
}

TEST(CommandLine, ABetTheContentLacksOrANegativeOneIsAWrongOption) {
    const Outcome missing = RunProgram({"run", "--mode", "Multi", "--bet", "99"}, false);
    EXPECT_EQ(missing.status, 2);
    // The range in the message comes from the content, so adding or removing a bet there changes
    // the text expected here.
    EXPECT_NE(missing.output.find("--bet 99: the content has bets 0 to 5"), std::string::npos) << missing.output;
    for (const char* command : {"run", "play"}) {
        SCOPED_TRACE(command);
        const Outcome negative = RunProgram({command, "--mode", "Multi", "--bet", "-1"}, false);
        EXPECT_EQ(negative.status, 2);
        // Only the option's name is required, which leaves the wording for a negative bet free.
        EXPECT_NE(negative.output.find("--bet"), std::string::npos) << negative.output;
    }
}

TEST(CommandLine, HelpStatesRunDefaultsAndTheContentsWorlds) {
    const Outcome run = RunProgram({"run", "--help"}, false);
    EXPECT_EQ(run.status, 0);
    // The closing bracket belongs to the text sought: without it a default of 10 would pass for 1.
    EXPECT_NE(run.output.find("(default: 1)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(default: 300)"), std::string::npos) << run.output;

    // The worlds are counted in the game's own configuration, so this test follows the content
    // when a world is added. With 4 worlds the help must say "0 to 3".
    std::ifstream in(std::string(TR_SOURCE_DIR) + "/assets/GameConfigs.json");
    const auto worlds = nlohmann::json::parse(in).at("worldInfo").size();
    // The count is unsigned, so with no worlds the subtraction below would wrap round to a huge
    // number.
    ASSERT_GT(worlds, 0u);
    const Outcome view = RunProgram({"view", "--help"}, false);
    EXPECT_EQ(view.status, 0);
    EXPECT_NE(view.output.find("0 to " + std::to_string(worlds - 1) + " in the game's content"), std::string::npos)
        << view.output;
}

TEST(CommandLine, ContentProblemsArePrintedOnceAndWithoutAnEmptyPointer) {
    TempFolder empty;
    const Outcome scene = RunProgram({"run", "--scene", "Nope"}, false);
    EXPECT_EQ(scene.status, 2);
    // Counted and not just searched for, so that a message printed a second time fails the test.
    EXPECT_EQ(Occurrences(scene.output, "no scene named 'Nope'"), 1) << scene.output;

    const Outcome validate = RunProgram({"validate", "--assets", empty.path.string()}, false);
    EXPECT_EQ(validate.status, 2);
    EXPECT_NE(validate.output.find("GameConfigs.json: the configuration asset is missing"), std::string::npos)
        << validate.output;
    // A problem reads as file, pointer into the JSON, then text, parted by colons. A pointer that
    // is empty but still printed would leave two colons with just a space between them.
    EXPECT_EQ(validate.output.find(": :"), std::string::npos) << validate.output;

    const Outcome run = RunProgram({"run", "--assets", empty.path.string()}, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("no assets found in " + empty.path.string()), std::string::npos) << run.output;
}

TEST(CommandLine, ANumberTooLargeForADoubleIsAContentError) {
    TempFolder assets;
    // The largest double is about 1.8e308, so 1e400 is valid JSON syntax but has no finite value.
    // The pointer expected below ends in 0 because it is the first element of the position.
    assets.Write("templates/X.json", R"({"name":"X","transform":{"position":[1e400,0,0]}})");
    const Outcome validate = RunProgram({"validate", "--assets", assets.path.string()}, false);
    EXPECT_EQ(validate.status, 2);
    EXPECT_NE(validate.output.find("templates/X.json: /transform/position/0: invalid JSON: number overflow parsing "
                                   "'1e400'"),
              std::string::npos)
        << validate.output;

    // This joins the template already in the folder; the run is expected to name the settings file
    // and the field that overflowed.
    assets.Write("ProjectSettings.json", R"({"scenes": ["Game"], "fixedDeltaTime": 1e999})");
    const Outcome run = RunProgram({"run", "--assets", assets.path.string()}, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("ProjectSettings.json: /fixedDeltaTime: invalid JSON: number overflow"), std::string::npos)
        << run.output;
}

// Root writes through any file mode, so as root the program runs without the capabilities that
// override file modes. (Running it as another user would need that user to reach the checkout,
// which a private temporary folder denies.)
Outcome RunWithoutWriteAccess(const std::vector<std::string>& args) {
    // An ordinary user is already bound by file modes and needs no wrapper.
    if (geteuid() != 0) return RunProgram(args, false);
    std::string command = "setpriv --bounding-set -dac_override,-dac_read_search -- " + testsupport::Binary();
    // The arguments are joined without quoting and go through a shell, so they must hold no spaces
    // or shell characters.
    for (const std::string& a : args) command += " " + a;
    // popen reads only standard output, so errors are sent there too.
    command += " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // Reads until the program closes its end. The buffer has no terminating zero, hence the append
    // by length.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.output.append(buffer, n);
    const int status = pclose(pipe);
    // A program ended by a signal has no exit status; -1 matches none of the expected ones.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(CommandLine, AReadOnlyProfileSaysOnceThatProgressIsNotSavedAndExitsOne) {
    TempFolder folder;
    const std::string profile = (folder.path / "profile.db").string();
    // The first run creates the profile while writing is still allowed, so the second one meets an
    // existing file that it can read but not change.
    const Outcome first = RunProgram({"run", "--profile", profile, "--seconds", "5"}, false);
    ASSERT_EQ(first.status, 0) << first.output;
    // Replaces the whole mode, leaving 0444: no one has write permission.
    fs::permissions(profile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const Outcome out = RunWithoutWriteAccess({"run", "--profile", profile, "--seconds", "5"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_EQ(Occurrences(out.output, "read-only; changes will not be saved"), 1) << out.output;
    // The one warning about the read-only profile stands for all failed writes, so no separate
    // message about preferences may follow.
    EXPECT_EQ(Occurrences(out.output, "Could not save preferences"), 0) << out.output;
    EXPECT_EQ(Occurrences(out.output, "the progress of this session was not saved to " + profile), 1) << out.output;
    EXPECT_NE(out.output.find("\"run\":"), std::string::npos) << "the summary is still printed: " << out.output;
}

}  // namespace
