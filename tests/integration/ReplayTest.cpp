// Replays and determinism through the program itself: every run and every playback is a process
// of its own, so what a test compares has crossed a restart.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/KeyCode.h"
#include "game/replay/ReplayCodec.h"
#include "game/replay/ReplayLibrary.h"
#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Result of one finished program process. The defaults describe a process that could not be
// started: status -1 and empty texts.
struct ReplayOutcome {
    int status = -1;
    std::string out;
    std::string err;
    // Parsing with exceptions turned off gives a discarded value for empty or malformed output, so
    // is_object() and contains() are false on it and a test can fail with a message instead of
    // throwing.
    json Json() const { return json::parse(out, nullptr, false); }
};

using testsupport::Binary;
using testsupport::ShellQuoted;

// Gives each test its own scratch directory and a way to run the program in a separate process.
// State passes between runs only through files, chiefly those in that directory.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Binary())) << Binary() << " is missing: build the traffic-racer target first";
        // The test name and the process id together keep tests that run in parallel out of each
        // other's directory.
        _dir = fs::temp_directory_path() /
               ("tr-replay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        // A directory left by an earlier process with the same id would bring in old profiles and
        // replays, which would upset the tests that count kept runs.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the program through the shell and waits for it to end. The arguments are put into the
    // command line as they are, so callers must quote any path in them with ShellQuoted.
    ReplayOutcome Run(const std::string& args) {
        ReplayOutcome o;
        // The pipe carries only standard output, so error text goes to a file and cannot mix with
        // the JSON summary. The shell truncates that file on each call, so it holds the messages
        // of the latest run alone.
        const fs::path err = _dir / "stderr.txt";
        const std::string command = ShellQuoted(Binary()) + " " + args + " 2>" + ShellQuoted(err.string());
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return o;
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) o.out.append(buffer.data(), n);
        // Called after the output is read to its end, so the program never blocks on a full pipe.
        // It also waits for the exit, which makes the error file complete before it is read below.
        const int raw = ::pclose(pipe);
        // Only a normal exit has an exit code. An end by a signal becomes -1, which differs from
        // the 0, 1 and 2 that the tests expect.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        o.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return o;
    }
    std::string Assets() const { return ShellQuoted(std::string(TR_SOURCE_DIR) + "/assets"); }
    fs::path Path(const std::string& name) const { return _dir / name; }

    fs::path _dir;
};

// A file that cannot be opened reads as an empty vector, so callers check the size before they
// index into it.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Records a run in one process and plays it back in another, for each mode. The replay file must
// also stay within its share of the size budget: 1048576 * 40 / 600 is 69905 bytes.
TEST_F(ReplayTest, ARecordedRunPlaysBackTheSameInEveryMode) {
    for (const char* mode : {"Single", "Double", "TimeTrial", "FreeRide"}) {
        SCOPED_TRACE(mode);
        const fs::path file = Path(std::string(mode) + ".replay");
        const ReplayOutcome ran = Run(std::string("run --mode ") + mode + " --seconds 40 --driver seek --record " +
                                ShellQuoted(file.string()) + " --assets " + Assets());
        ASSERT_EQ(ran.status, 0) << ran.err;
        const json run = ran.Json();
        const ReplayOutcome played = Run("replay " + ShellQuoted(file.string()) + " --headless --assets " + Assets());
        ASSERT_EQ(played.status, 0) << played.err << played.out;
        const json replay = played.Json();
        EXPECT_TRUE(replay["replay"]["same"].get<bool>());
        // The seek driver may end a run by health well before 40 s: a few hundred frames still cross
        // enough checkpoints to show a divergence.
        EXPECT_GT(replay["replay"]["checkpoints"].get<int>(), 10);
        EXPECT_EQ(replay["replay"]["checkpoints_matched"], replay["replay"]["checkpoints"]);
        // Compares the playback's result with the one stored in the replay file. The checks after
        // it compare with what the recording process printed itself, so a wrong result stored in
        // the file would not go unnoticed.
        EXPECT_EQ(replay["run"], replay["recorded"]);
        EXPECT_EQ(replay["run"]["distance"], run["run"]["distance"]);
        EXPECT_EQ(replay["run"]["hits"], run["run"]["hits"]);
        EXPECT_EQ(replay["run"]["ended"], run["run"]["ended"]);
        EXPECT_EQ(replay["simulation"]["state_hash"], run["simulation"]["state_hash"]);
        // Well under a megabyte for ten minutes: 40 s of racing takes a small share of it.
        EXPECT_LT(fs::file_size(file), 1024u * 1024u * 40u / 600u);
    }
}

TEST_F(ReplayTest, AFileThatIsNotAWholeReplayOfThisContentIsRefused) {
    const fs::path good = Path("good.replay");
    ASSERT_EQ(Run("run --seconds 5 --record " + ShellQuoted(good.string()) + " --assets " + Assets()).status, 0);
    const std::vector<uint8_t> bytes = ReadBytes(good);
    // The broken copies below index at 8, at 12 and at 20 bytes from the end; this check keeps
    // those positions inside the file.
    ASSERT_GT(bytes.size(), 100u);

    game::Replay decoded;
    std::string problem;
    ASSERT_TRUE(game::ReplayCodec::Decode(bytes, decoded, problem)) << problem;
    game::Replay otherContent = decoded;
    // Flipping the lowest bit always gives a different version. The replay is encoded again
    // afterwards, so the file is whole and the content version is the only thing to refuse.
    otherContent.contentVersion ^= 1;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    std::vector<uint8_t> flipped = bytes;
    // One bit changes and the length stays the same, so the refusal has to come from the content
    // of the bytes and not from a size check.
    flipped[bytes.size() - 20] ^= 0x40;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    // Twelve bytes reach past the format byte at offset 8, so the start is recognised and the file
    // must be reported as cut short, not as another kind of file.
    std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 12);
    const std::string textFile = "{\"not\": \"a replay\"}";
    std::vector<uint8_t> text(textFile.begin(), textFile.end());
    std::vector<uint8_t> future = bytes;
    // The byte is patched without encoding the file again, and the message must still name the
    // format.
    future[8] = 9;
    const Case cases[] = {
        {"truncated", cut, "cut short"},
        {"truncated in its header", headerOnly, "cut short"},
        {"a flipped byte", flipped, "damaged"},
        {"bytes after its end", longer, "after its end"},
        {"another kind of file", text, "not a replay file"},
        {"a later format", future, "format 9"},
        {"recorded with other content", game::ReplayCodec::Encode(otherContent), "other content"},
        {"empty", {}, "not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Path("broken.replay");
        WriteBytes(file, c.bytes);
        const ReplayOutcome o = Run("replay " + ShellQuoted(file.string()) + " --headless --assets " + Assets());
        // Status 2 means the file was refused, as opposed to 1 for a playback that ran and
        // differed. Nothing may be printed as a result in that case.
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(file.string()), std::string::npos) << "names the file: " << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST_F(ReplayTest, OneInputChangedChangesTheStateFromItsFrameOnAndNotBefore) {
    const fs::path file = Path("base.replay");
    ASSERT_EQ(Run("run --seconds 40 --record " + ShellQuoted(file.string()) + " --assets " + Assets()).status, 0);
    game::Replay replay;
    std::string problem;
    ASSERT_TRUE(game::ReplayLibrary::Load(file.string(), replay, problem)) << problem;

    // A steering key pressed for the frame after checkpoint K and held: every checkpoint up to
    // K keeps its hash, the next one is the first to differ.
    constexpr uint32_t K = 1200;
    // The first differing checkpoint is expected at frame 1260, so the recorded run must last
    // beyond it; 1320 leaves one more checkpoint interval as margin.
    ASSERT_GT(replay.frames, K + 120);
    engine::InputState::Event press;
    press.type = engine::InputState::Event::Type::Key;
    press.code = static_cast<int32_t>(engine::KeyCode::LeftArrow);
    press.flag = true;
    // Finds the place after the last event with a frame up to K, which keeps the input ordered by
    // frame. With events at frames 1198, 1200 and 1203 the press goes in at index 2.
    size_t at = 0;
    while (at < replay.input.size() && replay.input[at].frame <= K) ++at;
    replay.input.insert(replay.input.begin() + static_cast<std::ptrdiff_t>(at), {K, press});
    const fs::path changed = Path("changed.replay");
    // Encoding the changed replay again keeps the file valid, so the playback runs and reports a
    // difference instead of refusing the file as damaged.
    ASSERT_TRUE(game::ReplayLibrary::WriteAtomically(changed.string(), game::ReplayCodec::Encode(replay), problem));

    const ReplayOutcome o = Run("replay " + ShellQuoted(changed.string()) + " --headless --assets " + Assets());
    EXPECT_EQ(o.status, 1);
    const json j = o.Json();
    EXPECT_EQ(j["replay"]["first_difference_frame"].get<int>(), static_cast<int>(K + 60));
    // Checkpoints lie 60 frames apart and the first counted one is at frame 60, so frames 60 to
    // 1200 give 1200 / 60 = 20 matches.
    EXPECT_EQ(j["replay"]["checkpoints_matched"].get<int>(), static_cast<int>(K / 60));
    EXPECT_NE(o.err.find("first differs at frame " + std::to_string(K + 60)), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("until frame " + std::to_string(K)), std::string::npos) << o.err;
}

TEST_F(ReplayTest, RunsAreKeptBesideTheProfileAndPlayAfterARestart) {
    const std::string profile = ShellQuoted(Path("profile.db").string());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Run("run --seconds 8 --seed " + std::to_string(i + 1) + " --profile " + profile + " --assets " + Assets()).status, 0);
    // The library is found from the profile path alone, by the same rule as in the program, so
    // this process sees what the two finished runs left on disk.
    game::ReplayLibrary library(game::ReplayLibrary::FolderOf(Path("profile.db").string()));
    const std::vector<std::string> recent = library.Recent();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(fs::path(recent[0]).filename(), "run-000001.replay");
    EXPECT_EQ(fs::path(recent[1]).filename(), "run-000002.replay");
    ASSERT_TRUE(fs::exists(library.BestPath(game::GameMode::Single, 0)));
    // Plays the newest run and the best one, since they are separate entries of the library and
    // either could be unreadable by itself.
    for (const std::string& file : {recent[1], library.BestPath(game::GameMode::Single, 0)}) {
        const ReplayOutcome o = Run("replay " + ShellQuoted(file) + " --headless --assets " + Assets());
        EXPECT_EQ(o.status, 0) << file << ": " << o.err;
    }
    // Uses the same profile as before, so a replay kept despite the option would show up as a
    // third recent run.
    const ReplayOutcome none = Run("run --seconds 3 --no-replay --profile " + profile + " --assets " + Assets());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(library.Recent().size(), 2u);
}

// The results page's replay buttons, pressed as a player presses them: the run just recorded plays
// back to the state the run ended in, and the game opens again at the garage. The calm run has no
// hit, so its last-hit button is not there to press.
TEST_F(ReplayTest, TheResultsPlayTheRunJustRecordedAndReturnToTheGarage) {
    struct Case {
        const char* view;
        const char* driver;
        // Whether the results page has the button for this view; false expects the program to fail
        // while looking for it.
        bool offered;
    };
    const Case cases[] = {{"replay", "survive", true}, {"last-hit", "seek", true}, {"last-hit", "survive", false}};
    // The cases share one profile, so their kept runs add up. The count of three at the end
    // includes the run whose button was missing, because keeping a run does not depend on watching
    // it.
    const std::string profile = ShellQuoted(Path("profile.db").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.driver);
        const ReplayOutcome o = Run(std::string("run --seconds 30 --seed 1 --driver ") + c.driver + " --watch " + c.view +
                              " --profile " + profile + " --assets " + Assets());
        // Parsed before the status is checked, because the case without a button exits with 1 and
        // still prints its summary.
        const json j = o.Json();
        ASSERT_TRUE(j.is_object()) << o.out << o.err;
        if (!c.offered) {
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(j["run"]["hits"].get<int>(), 0);
            EXPECT_NE(o.err.find("no shown button sends OnClickWatchLastHit"), std::string::npos) << o.err;
            continue;
        }
        ASSERT_EQ(o.status, 0) << o.err;
        if (std::string(c.view) == "last-hit") {
            EXPECT_GT(j["run"]["hits"].get<int>(), 0);
        }
        const json& watched = j["watched"];
        EXPECT_EQ(watched["view"], c.view);
        EXPECT_TRUE(watched["same"].get<bool>());
        // Holds for the last-hit view too: its playback must reach the final state of the run and
        // count the same number of frames, not just those around the hit.
        EXPECT_EQ(watched["state_hash"], j["simulation"]["state_hash"]);
        EXPECT_EQ(watched["frames"].get<int64_t>(), j["simulation"]["frames"].get<int64_t>());
        EXPECT_TRUE(watched["returned"].get<bool>());
        const std::vector<std::string> screens = j["screens"];
        // The game opens again behind its loading screen.
        ASSERT_GE(screens.size(), 4u);
        // Only the last four screens are compared, so what was shown before the results does not
        // matter here.
        EXPECT_EQ(std::vector<std::string>(screens.end() - 4, screens.end()),
                  (std::vector<std::string>{"results", c.view, "loading", "garage"}));
    }
    // Each watched run was kept with the profile as well.
    EXPECT_EQ(game::ReplayLibrary(game::ReplayLibrary::FolderOf(Path("profile.db").string())).Recent().size(), 3u);
}

// The same seed and input give the same state at every 60th frame of a five-minute run.
TEST_F(ReplayTest, TheSameSeedGivesTheSameStateEverySixtyFramesInEveryMode) {
    for (const char* mode : {"Single", "Double", "TimeTrial", "FreeRide"}) {
        SCOPED_TRACE(mode);
        const std::string args = std::string("run --mode ") + mode + " --seconds 300 --seed 7 --hash-every 60 --no-replay --assets " + Assets();
        const json first = Run(args).Json();
        const json second = Run(args).Json();
        ASSERT_TRUE(first.contains("simulation"));
        const json& a = first["simulation"]["state_hashes"];
        // More than 60 hashes at 60 frames apart means more than 3600 frames, so the comparison
        // covers over a minute of play even if a run ends early.
        EXPECT_GT(a.size(), 60u);
        // Comparing the whole list also catches runs that drift apart and happen to end alike, and
        // a failure shows where they parted.
        EXPECT_EQ(a, second["simulation"]["state_hashes"]);
        EXPECT_EQ(first["simulation"]["state_hash"], second["simulation"]["state_hash"]);
        // Another seed is another run.
        const json other = Run(std::string("run --mode ") + mode + " --seconds 20 --seed 8 --hash-every 60 --no-replay --assets " + Assets()).Json();
        // The other run is shorter, so its last hash is compared with the entry at the same index
        // of the first run. With 20 entries that is a[19], and both belong to frame 1200;
        // different frames would differ under any seed.
        EXPECT_NE(other["simulation"]["state_hashes"].back()["hash"], a[other["simulation"]["state_hashes"].size() - 1]["hash"]);
    }
}

// A short run of each mode ends in this state. When the game changes on purpose (its rules, its
// content or what the state holds), these move: run
//   traffic-racer run --mode MODE --seconds 10 --no-replay
// for each mode and copy the summary's simulation.state_hash here, saying in the commit why.
TEST_F(ReplayTest, AShortRunOfEachModeEndsInItsPinnedState) {
    struct Case {
        const char* mode;
        const char* hash;
    };
    const Case cases[] = {
        {"Single", "bfa6e875da8a256b"},
        {"Double", "80fc320729ea7b5b"},
        {"TimeTrial", "84c5366d720cc522"},
        {"FreeRide", "2c7510b0bc5ee77e"},
    };
    for (const Case& c : cases) {
        // No seed or driver is given, so the program's defaults for them are part of the pinned
        // state and changing a default moves the hashes as well.
        const json j = Run(std::string("run --mode ") + c.mode + " --seconds 10 --no-replay --assets " + Assets()).Json();
        // Stops before indexing into a summary that is missing or malformed. The hash check below
        // does not stop the loop, so one run of the test lists each mode whose state moved.
        ASSERT_TRUE(j.contains("simulation")) << c.mode;
        EXPECT_EQ(j["simulation"]["state_hash"], c.hash) << c.mode;
    }
}

}  // namespace
