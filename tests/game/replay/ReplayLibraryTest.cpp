/*
 * Checks that a recorded run survives being written and read back, and that a folder of such runs
 * keeps the right ones. SmallReplay builds the run that the cases start from; the codec cases
 * change a few fields, pass it through Encode and Decode and compare, or expect Decode to refuse
 * it. The library cases hand runs to Keep and then ask Recent and Best what was kept, inside a
 * temporary folder that ReplayLibraryTest clears before and after. Failures come back as a false
 * or empty result plus a text in `problem`, which many assertions print.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/StateHasher.h"
#include "game/replay/ReplayCodec.h"
#include "game/replay/ReplayLibrary.h"

namespace {

namespace fs = std::filesystem;

// Returns a run of 200 frames in Double mode on world 1, which is why the library cases look up
// its best under that pair. Score and distance are parameters because Best ranks by them. The
// frame count matters too: FilesOfTheOlderFormatsStillRead looks for 200 at a fixed byte of the
// encoded run, so another value here breaks that case.
game::Replay SmallReplay(int32_t score, float distance) {
    game::Replay r;
    r.seed = 42;
    r.mode = game::GameMode::Double;
    r.world = 1;
    r.frames = 200;
    // One row of each value type, with the fields of the other types left at zero or empty, so a
    // value stored or read as the wrong type shows.
    r.profile.push_back({"COINS", game::Replay::ProfileValue::Type::Int, 500, 0.0f, {}});
    r.profile.push_back({"sm_sf", game::Replay::ProfileValue::Type::Float, 0, 0.5f, {}});
    r.profile.push_back({"name", game::Replay::ProfileValue::Type::String, 0, 0.0f, "Ann"});
    engine::InputState::Event key;
    key.type = engine::InputState::Event::Type::Key;
    key.code = 7;
    key.flag = true;
    r.input.push_back({3, key});
    r.input.push_back({150, key});
    // This hash fills the upper half of the 64 bits as well; cut to 32 bits it would come back as
    // 0x90abcdef and fail the comparison.
    r.checkpoints.push_back({60, 0x1234567890abcdefull});
    r.checkpoints.push_back({120, 7});
    r.trackStart = 10;
    for (int i = 0; i < 100; ++i) r.track.emplace_back(-3.375f + 0.01f * i, 0.25f, 0.7f * static_cast<float>(i));
    r.summary.score = score;
    r.summary.distance = distance;
    r.summary.hits = 2;
    r.finalHash = 99;
    return r;
}

TEST(ReplayCodec, WhatIsWrittenReadsBackTheSame) {
    const game::Replay r = SmallReplay(1000, 800.0f);
    game::Replay back;
    std::string problem;
    ASSERT_TRUE(game::ReplayCodec::Decode(game::ReplayCodec::Encode(r), back, problem)) << problem;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.mode, r.mode);
    // Sizes are asserted, not just expected, because the lines after them index into the lists and
    // would read past the end of a short one.
    ASSERT_EQ(back.profile.size(), 3u);
    EXPECT_EQ(back.profile[1].floatValue, 0.5f);
    EXPECT_EQ(back.profile[2].text, "Ann");
    ASSERT_EQ(back.input.size(), 2u);
    EXPECT_EQ(back.input[1].frame, 150u);
    EXPECT_EQ(back.input[1].event.code, 7);
    ASSERT_EQ(back.checkpoints.size(), 2u);
    EXPECT_EQ(back.checkpoints[0].hash, 0x1234567890abcdefull);
    EXPECT_EQ(back.summary, r.summary);
    ASSERT_EQ(back.track.size(), r.track.size());
    // The path is kept to the millimetre.
    for (size_t i = 0; i < r.track.size(); ++i) {
        // Rounding to whole millimetres moves a coordinate by at most 0.0005; the other 0.0001
        // leaves room for float error. The track reaches x = -3.375 + 0.99 = -2.385 and z = 0.7 *
        // 99 = 69.3.
        EXPECT_NEAR(back.track[i].x, r.track[i].x, 0.0006f);
        EXPECT_NEAR(back.track[i].z, r.track[i].z, 0.0006f);
    }
}

// A window's run: who led it, its bet, the button that ended it, its quality level, its screens,
// its focus and pause notices and every frame's clock step, one of them longer than a 32-bit count of microseconds holds (a
// window left minimised for hours).
TEST(ReplayCodec, AWindowRunsStepsAndBetReadBack) {
    game::Replay r = SmallReplay(10, 5.0f);
    r.flow = game::Replay::Flow::Player;
    r.bet = 2;
    r.watched = game::ReplayWatch::View::LastHit;
    r.quality = 3;
    // One step per frame, as Decode demands when there are steps. They all differ, from 16000 to
    // 16199, so a lost or swapped one shows.
    for (uint32_t i = 0; i < r.frames; ++i) r.frameMicros.push_back(16000 + i);
    // That is 5,000 seconds. A 32-bit count ends at 4,294,967,295, so a truncated step would come
    // back as 705,032,704.
    r.frameMicros[7] = 5'000'000'000ull;
    r.screens = {{0, 1280, 720, 96.0f}, {40, 1920, 1080, 144.0f}};
    // The first is a focus notice with value false at frame 12, the second a pause notice with
    // value true at frame 90.
    r.notices = {{12, false, false}, {90, true, true}};
    game::Replay back;
    std::string problem;
    ASSERT_TRUE(game::ReplayCodec::Decode(game::ReplayCodec::Encode(r), back, problem)) << problem;
    EXPECT_EQ(back.flow, game::Replay::Flow::Player);
    EXPECT_EQ(back.bet, 2);
    EXPECT_EQ(back.watched, game::ReplayWatch::View::LastHit);
    EXPECT_EQ(back.quality, 3);
    EXPECT_EQ(back.frameMicros, r.frameMicros);
    ASSERT_EQ(back.screens.size(), 2u);
    EXPECT_EQ(back.screens[1].frame, 40u);
    EXPECT_EQ(back.screens[1].width, 1920);
    EXPECT_EQ(back.screens[1].dpi, 144.0f);
    ASSERT_EQ(back.notices.size(), 2u);
    EXPECT_EQ(back.notices[0].frame, 12u);
    EXPECT_FALSE(back.notices[0].pause);
    EXPECT_TRUE(back.notices[1].pause && back.notices[1].value);
}

// The mismatch passes through Encode and is caught by Decode, which holds the number of steps
// against the frame count: 200 - 1 = 199. Having no steps at all is accepted, as
// WhatIsWrittenReadsBackTheSame shows with a plain SmallReplay.
TEST(ReplayCodec, FrameStepsThatDoNotCoverTheRunAreRefused) {
    game::Replay r = SmallReplay(10, 5.0f);
    r.frameMicros.assign(r.frames - 1, 16667);
    game::Replay back;
    std::string problem;
    EXPECT_FALSE(game::ReplayCodec::Decode(game::ReplayCodec::Encode(r), back, problem));
    EXPECT_NE(problem.find("199 frame steps for a 200-frame run"), std::string::npos) << problem;
}

// Files of the older formats still read. The first lacks who led the run, the bet and the steps:
// it reads as the headless runner's, on the fixed frame time. The second lacks the UI's pointer
// events and the race marks of a session from the menus.
TEST(ReplayCodec, FilesOfTheOlderFormatsStillRead) {
    struct Case {
        uint32_t format;
        std::vector<size_t> lacking;  // payload bytes the format lacks, last first
    };
    // Who led (35), the bet (36), the button (37), the quality level (38), the step, screen and
    // notice counts (43 to 45), the pointer event count (46), the race marks (47, 48) and the
    // opening (49 to 53).
    const Case cases[] = {{1, {53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 38, 37, 36, 35}},
                          {2, {53, 52, 51, 50, 49, 48, 47, 46}}};
    // No old files are stored for this. Each case encodes a run in the present format, cuts out
    // the bytes the older one did not have and rewrites the header to match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        game::Replay r = SmallReplay(10, 5.0f);
        // The byte offsets hold only with these two lists empty, since their entries would push
        // later fields back. The step, screen, notice and pointer lists are empty as well, each a
        // lone count byte, so erasing that byte removes the whole list.
        r.profile.clear();
        r.input.clear();
        std::vector<uint8_t> bytes = game::ReplayCodec::Encode(r);
        const size_t payload = game::ReplayCodec::HEADER_BYTES;
        // The top bit of 200 is already set, so the OR leaves it at 200. It is the first byte of a
        // count stored seven bits at a time: 200 = 1 * 128 + 72, and 72 | 0x80 = 200. If a new
        // field moves the layout, the case stops here instead of cutting the wrong bytes.
        ASSERT_EQ(bytes[payload + 40], 200 | 0x80) << "the frame count is not where this case expects it";
        // Going from the highest offset down keeps the lower ones valid, since an erase shifts
        // just the bytes behind it. Format 2 loses 8 bytes, format 1 loses 15.
        for (size_t at : c.lacking) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(payload + at));
        // Writes the low n bytes of v, lowest first: put(8, 2, 4) stores 02 00 00 00.
        const auto put = [&bytes](size_t at, uint64_t v, int n) {
            for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        // Hash and length are taken after the cuts, so that the header describes the shortened
        // payload: format at byte 8, length at 12, hash at 16. The hash covers the payload alone,
        // so writing these header fields does not change it.
        engine::StateHasher check;
        check.Bytes(bytes.data() + payload, bytes.size() - payload);
        put(8, c.format, 4);
        put(12, bytes.size() - payload, 4);
        put(16, check.Value(), 8);

        game::Replay back;
        std::string problem;
        ASSERT_TRUE(game::ReplayCodec::Decode(bytes, back, problem)) << problem;
        // Fields the older format lacks take their defaults, with -1 as the quality when none was
        // stored. The frame count, summary and final hash were not cut, so they must still read as
        // written, which shows that the decoder skipped exactly the missing bytes.
        EXPECT_EQ(back.flow, game::Replay::Flow::Runner);
        EXPECT_EQ(back.bet, 0);
        EXPECT_EQ(back.watched, game::ReplayWatch::View::None);
        EXPECT_EQ(back.quality, -1);
        EXPECT_TRUE(back.frameMicros.empty());
        EXPECT_TRUE(back.screens.empty());
        EXPECT_TRUE(back.notices.empty());
        EXPECT_TRUE(back.pointers.empty());
        EXPECT_EQ(back.raceStart, 0u);
        EXPECT_FALSE(back.opening.garage);
        EXPECT_EQ(back.frames, 200u);
        EXPECT_EQ(back.summary, r.summary);
        EXPECT_EQ(back.finalHash, r.finalHash);
    }
}

// A session from the menus: where it opened, the UI's pointer events (a routing asked for at
// once among them) and the frames of the race it was kept for.
TEST(ReplayCodec, AMenusSessionsPointerEventsAndRaceReadBack) {
    game::Replay r = SmallReplay(10, 5.0f);
    r.flow = game::Replay::Flow::Menus;
    // Three events share frame 2 and their order counts, so the loop below compares entry by
    // entry. The coordinates, such as 640.5 and 360.25, are exact in binary, which is why plain
    // equality will do.
    r.pointers.push_back({2, false, 0, -1, 640.5f, 360.25f, 0.0f, 0.0f});
    r.pointers.push_back({2, false, 1, 9001, 100.0f, 50.0f, 0.0f, 0.0f});
    r.pointers.push_back({2, true, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f});
    r.pointers.push_back({70, false, 3, -1, 10.0f, 20.0f, 0.0f, -1.5f});
    r.raceStart = 80;
    r.raceEnd = 190;
    // In order: garage, mode, world, car and bet. The last three differ from one another, so
    // swapped fields show.
    r.opening = {true, game::GameMode::TimeTrial, 2, 3, 1};
    game::Replay back;
    std::string problem;
    ASSERT_TRUE(game::ReplayCodec::Decode(game::ReplayCodec::Encode(r), back, problem)) << problem;
    EXPECT_EQ(back.flow, game::Replay::Flow::Menus);
    EXPECT_EQ(back.raceStart, 80u);
    EXPECT_EQ(back.raceEnd, 190u);
    EXPECT_TRUE(back.opening.garage);
    EXPECT_EQ(back.opening.mode, game::GameMode::TimeTrial);
    EXPECT_EQ(back.opening.world, 2);
    EXPECT_EQ(back.opening.car, 3);
    EXPECT_EQ(back.opening.bet, 1);
    ASSERT_EQ(back.pointers.size(), r.pointers.size());
    for (size_t i = 0; i < r.pointers.size(); ++i) {
        SCOPED_TRACE(i);
        const game::Replay::PointerEvent& a = r.pointers[i];
        const game::Replay::PointerEvent& b = back.pointers[i];
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.routeNow, a.routeNow);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.pointer, a.pointer);
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.scrollY, a.scrollY);
    }
}

// Each row breaks one rule: in the first the race marks stay at 0, in the second the pointer event
// at frame 5 lies inside the run. No row sets raceEnd, hence the "to 0" in the second message.
TEST(ReplayCodec, PointerEventsAndRaceMarksBeyondTheRunAreRefused) {
    struct Case {
        const char* name;
        uint32_t pointerFrame;
        uint32_t raceStart;
        const char* problem;
    };
    const Case cases[] = {
        {"a pointer event after the last frame", 201, 0, "pointer event at frame 201 of a 200-frame run"},
        {"a race after the last frame", 5, 250, "marks a race at frames 250 to 0 of a 200-frame run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Replay r = SmallReplay(10, 5.0f);
        r.pointers.push_back({c.pointerFrame, false, 1, -1, 1.0f, 1.0f, 0.0f, 0.0f});
        r.raceStart = c.raceStart;
        game::Replay back;
        std::string problem;
        EXPECT_FALSE(game::ReplayCodec::Decode(game::ReplayCodec::Encode(r), back, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// Gives each library case a path of its own. The folder is cleared but not created, so a case that
// needs it before the library has written anything makes it itself.
class ReplayLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases run side by side, and other checkouts run them too: one folder per process and case.
        _dir = fs::temp_directory_path() /
               ("tr-replay-library-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed leaves its folder behind and process ids come round again; replays
        // left there would upset the counts and file numbers the cases expect.
        fs::remove_all(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(ReplayLibraryTest, KeepsTheLastTwentyRunsAndEachModeAndWorldsBest) {
    game::ReplayLibrary library((_dir / "replays").string());
    std::string problem;
    // The scores repeat every four runs, so 300 comes up at each odd i, with distance i. Each tie
    // goes to the longer run, which leaves i = 21, the last one, as the best.
    const int32_t scores[] = {100, 300, 200, 300};
    for (int i = 0; i < 22; ++i) {
        game::Replay r = SmallReplay(scores[i % 4], static_cast<float>(i));
        ASSERT_FALSE(library.Keep(r, problem).empty()) << problem;
    }
    const auto recent = library.Recent();
    ASSERT_EQ(recent.size(), game::ReplayLibrary::KEEP_RECENT);
    // Recent lists the oldest run first. Of the 22 runs the first two were dropped, and the
    // numbering went on past them, leaving 3 to 22.
    EXPECT_EQ(fs::path(recent.front()).filename(), "run-000003.replay");
    EXPECT_EQ(fs::path(recent.back()).filename(), "run-000022.replay");
    // Best by score, a tie going to the longer run; another world has none yet.
    const auto best = library.Best(game::GameMode::Double, 1);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->summary.score, 300);
    EXPECT_EQ(best->summary.distance, 21.0f);  // run 22 scored 300 last
    EXPECT_FALSE(library.Best(game::GameMode::Double, 0).has_value());
    // directory_iterator does not enter subfolders, so this looks at the files directly in the
    // library's folder.
    for (const auto& entry : fs::directory_iterator(library.folder()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "a temporary file was left";
}

// A best file that cannot be read must not hold its place: with no readable score to beat, a run
// of 5 points is enough to take it.
TEST_F(ReplayLibraryTest, ADamagedBestIsReplacedByTheNextRun) {
    game::ReplayLibrary library((_dir / "replays").string());
    std::string problem;
    fs::create_directories(library.folder());
    // One byte is shorter than the header, so this file cannot be decoded.
    ASSERT_TRUE(game::ReplayLibrary::WriteAtomically(library.BestPath(game::GameMode::Double, 1), {'x'}, problem));
    ASSERT_FALSE(library.Keep(SmallReplay(5, 1.0f), problem).empty()) << problem;
    const auto best = library.Best(game::GameMode::Double, 1);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->summary.score, 5);
}

// The name comes from swapping the file's extension for .replays, with the rest of the path
// unchanged. FolderOf, used by the cases below, can also move a folder on disk.
TEST(ReplayLibraryFolder, IsNamedAfterTheProfileAndNoneForOneInMemory) {
    EXPECT_EQ(game::ReplayLibrary::FolderNameOf("/home/a/.local/share/traffic-racer/profile.db"),
              "/home/a/.local/share/traffic-racer/profile.replays");
    EXPECT_EQ(game::ReplayLibrary::FolderNameOf("/tmp/t/second.db"), "/tmp/t/second.replays");
    EXPECT_EQ(game::ReplayLibrary::FolderOf(""), "");
}

// Both databases sit in one folder, so only the names first.replays and second.replays keep the
// runs apart. Neither database file has to exist for that.
TEST_F(ReplayLibraryTest, TwoProfilesInOneFolderKeepTheirRunsAndBestsApart) {
    game::ReplayLibrary first(game::ReplayLibrary::FolderOf((_dir / "first.db").string()));
    game::ReplayLibrary second(game::ReplayLibrary::FolderOf((_dir / "second.db").string()));
    std::string problem;
    ASSERT_FALSE(first.Keep(SmallReplay(50, 1.0f), problem).empty()) << problem;
    ASSERT_FALSE(first.Keep(SmallReplay(60, 1.0f), problem).empty()) << problem;
    ASSERT_FALSE(second.Keep(SmallReplay(5, 1.0f), problem).empty()) << problem;
    EXPECT_EQ(first.Recent().size(), 2u);
    EXPECT_EQ(second.Recent().size(), 1u);
    // The weaker run is the second profile's best all the same: the first's does not shadow it.
    ASSERT_TRUE(second.Best(game::GameMode::Double, 1).has_value());
    EXPECT_EQ(second.Best(game::GameMode::Double, 1)->summary.score, 5);
    EXPECT_EQ(first.Best(game::GameMode::Double, 1)->summary.score, 60);
}

// The default profile takes over the folder all profiles once shared; any other profile leaves it alone.
TEST_F(ReplayLibraryTest, TheDefaultProfileTakesOverTheOnceSharedFolder) {
    // Once XDG_DATA_HOME points at _dir, the default profile is _dir/traffic-racer/profile.db. The
    // case builds that layout, so the user's own data folder is not involved.
    const fs::path gameFolder = _dir / "traffic-racer";
    const fs::path shared = gameFolder / "replays";
    fs::create_directories(shared);
    std::string problem;
    ASSERT_FALSE(game::ReplayLibrary(shared.string()).Keep(SmallReplay(7, 1.0f), problem).empty()) << problem;

    // A later setenv may invalidate the pointer getenv returned, so the value is copied at once.
    // Afterwards `before` just tells a variable that was set from one that was not.
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", _dir.c_str(), 1);
    // The other profile must ask first, while the shared folder is still there to take; after the
    // default profile's call the check below could not pass.
    const std::string other = game::ReplayLibrary::FolderOf((gameFolder / "test.db").string());
    EXPECT_TRUE(fs::is_directory(shared)) << "another profile took the shared folder";
    const std::string mine = game::ReplayLibrary::FolderOf((gameFolder / "profile.db").string());
    // Restored ahead of the checks, because a failing ASSERT leaves the function at once and the
    // changed variable would reach later cases in the same process.
    if (before) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(other, (gameFolder / "test.replays").string());
    EXPECT_EQ(mine, (gameFolder / "profile.replays").string());
    EXPECT_FALSE(fs::exists(shared));
    game::ReplayLibrary library(mine);
    // The run kept under the old path turns up under the new one while the old folder is gone: it
    // was moved, not copied.
    ASSERT_EQ(library.Recent().size(), 1u);
    ASSERT_TRUE(library.Best(game::GameMode::Double, 1).has_value());
    EXPECT_EQ(library.Best(game::GameMode::Double, 1)->summary.score, 7);
}

// Load reports the failure through its return value, and the message carries the path so that the
// reader can tell which file was meant.
TEST(ReplayLibraryLoad, AMissingFileIsReportedByName) {
    game::Replay r;
    std::string problem;
    EXPECT_FALSE(game::ReplayLibrary::Load("/nonexistent/x.replay", r, problem));
    EXPECT_NE(problem.find("/nonexistent/x.replay"), std::string::npos);
}

}  // namespace
