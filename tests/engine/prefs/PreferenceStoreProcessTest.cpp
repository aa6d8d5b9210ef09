/*
 * Checks durability across real processes: values saved by a child are read by its parent, and a
 * child killed at a random moment leaves a file holding one complete save. For the second check,
 * ApplySet switches a store between two large value sets and CheckWholeSet tells whether exactly
 * one of them is present. The child saves the sets in turn and reports its first finished save
 * through a pipe; the parent then kills it, reopens the file and checks it. Rounds share one file,
 * so each starts from what the last kill left.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::LogCapture;
using engine::PreferenceStore;
using prefs_test::TempDir;

// Runs `body` in a child process and returns its exit status (or -signal when it was killed).
template <typename Body>
int RunChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever the body does, the child ends in _exit: an exception becomes status 3 and
        // cannot unwind into the forked copy of the test runner, and no exit handlers inherited
        // from the parent run.
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by SIGKILL gives -9, which no normal exit status (0 to 255) can equal.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

TEST(PreferenceStoreProcess, ValuesSavedByOneProcessAreReadByTheNext) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    // Returning from the lambda destroys the store before the child exits. Status 2 means the
    // store was not persistent, 4 that the save failed.
    int status = RunChild([&] {
        LogCapture quiet;
        auto store = PreferenceStore::OpenFile(path);
        if (!store->IsPersistent()) return 2;
        store->SetInt("coins", 1250);
        store->SetFloat("volume", 0.75f);
        store->SetString("name", "Ölfaß");
        return store->Save() ? 0 : 4;
    });
    ASSERT_EQ(status, 0);

    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("coins"), 1250);
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store->GetString("name"), "Ölfaß");
}

// Two large value sets, each recognisable as a whole. Switching from one to the other rewrites
// every shared key and deletes the other set's own keys, all in one Save.
constexpr int SHARED_KEYS = 1500;
constexpr int OWN_KEYS = 200;

void ApplySet(PreferenceStore& store, char set) {
    // The sign makes shared numbers differ between the sets: for i = 3, A holds 3 and 3.5, B holds
    // -3 and -2.5.
    const int sign = set == 'A' ? 1 : -1;
    const char other = set == 'A' ? 'B' : 'A';
    store.SetString("set", std::string(1, set));
    for (int i = 0; i < SHARED_KEYS; ++i) {
        const std::string n = std::to_string(i);
        store.SetInt("i" + n, sign * i);
        store.SetFloat("f" + n, static_cast<float>(sign * i) + 0.5f);
        store.SetString("s" + n, std::string(1, set) + std::string(200, set == 'A' ? 'a' : 'b') + n);
    }
    for (int i = 0; i < OWN_KEYS; ++i) {
        store.DeleteKey(std::string(1, other) + std::to_string(i));
        store.SetInt(std::string(1, set) + std::to_string(i), i);
    }
}

// Empty when the store holds exactly one whole set, otherwise the first difference found.
std::string CheckWholeSet(const PreferenceStore& store) {
    const std::string tag = store.GetString("set");
    if (tag != "A" && tag != "B") return "no set tag: '" + tag + "'";
    const char set = tag[0];
    const int sign = set == 'A' ? 1 : -1;
    const char other = set == 'A' ? 'B' : 'A';
    // One tag, three values for each shared index and the set's own keys: 1 + 4500 + 200 = 4701.
    if (store.KeyCount() != 1u + 3u * SHARED_KEYS + OWN_KEYS) return "key count " + std::to_string(store.KeyCount());
    for (int i = 0; i < SHARED_KEYS; ++i) {
        const std::string n = std::to_string(i);
        // The defaults here and below lie outside the stored ranges, so an absent key or one of
        // another type counts as a difference; a default of 0 would hide a missing "i0".
        if (store.GetInt("i" + n, 1 << 30) != sign * i) return "i" + n;
        if (store.GetFloat("f" + n, 1e9f) != static_cast<float>(sign * i) + 0.5f) return "f" + n;
        if (store.GetString("s" + n) != std::string(1, set) + std::string(200, set == 'A' ? 'a' : 'b') + n)
            return "s" + n;
    }
    for (int i = 0; i < OWN_KEYS; ++i) {
        if (store.GetInt(std::string(1, set) + std::to_string(i), -1) != i) return "own key " + std::to_string(i);
        if (store.HasKey(std::string(1, other) + std::to_string(i))) return "other set's key " + std::to_string(i);
    }
    return {};
}

TEST(PreferenceStoreProcess, AProcessKilledDuringSavesLeavesOneWholeSet) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int ROUNDS = 10;
    int roundsWithHotJournal = 0;

    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            LogCapture quiet;
            auto store = PreferenceStore::OpenFile(path);
            if (!store->IsPersistent() || store->RecoveredFromCorruption()) ::_exit(2);
            // Starting at the round number makes even rounds begin with A and odd ones with B.
            for (long n = round;; ++n) {
                ApplySet(*store, n % 2 == 0 ? 'A' : 'B');
                if (!store->Save()) ::_exit(4);
                if (n == round) {
                    // One whole save is on disk: from now on the file must always hold a whole set.
                    char c = 'r';
                    if (::write(ready[1], &c, 1) != 1) ::_exit(5);
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        // The parent has closed its write end, so a child that exits early makes this read return
        // 0 instead of blocking.
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child failed before its first save";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);

        // Looked up before OpenFile, because SQLite rolls a leftover journal back and removes it
        // when the database is next read.
        roundsWithHotJournal += prefs_test::Exists(path + "-journal");
        LogCapture capture;
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_FALSE(store->RecoveredFromCorruption()) << store->ErrorMessage();
        EXPECT_EQ(CheckWholeSet(*store), "");
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    }
    // How often the kill landed inside a transaction (informative: the timing is the machine's).
    ::testing::Test::RecordProperty("rounds_killed_inside_a_save", roundsWithHotJournal);
}

}  // namespace
