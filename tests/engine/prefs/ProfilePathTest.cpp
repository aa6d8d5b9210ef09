/*
 * Points HOME and XDG_DATA_HOME at folders under a temporary directory, then compares the path
 * that ProfilePath returns with the expected one and looks at what appeared on disk. A guard
 * object changes each variable and puts it back, because the environment is shared by the whole
 * process. The cases cover the fallback from data home to home folder, an explicit override, and a
 * folder that cannot be created.
 */
#include "engine/prefs/ProfilePath.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"

namespace {

using engine::ProfilePath;
using prefs_test::TempDir;

// Sets or clears an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string, since a later setenv may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Held as a bare pointer, so the name must outlive the guard; the string literals used here
    // do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(ProfilePath, FollowsTheDataHomeAndFallsBackToTheHomeFolder) {
    TempDir dir;
    const std::string xdg = dir.File("xdg");
    const std::string home = dir.File("home");
    struct Case {
        const char* name;
        std::optional<std::string> xdgValue;
        std::string expected;
    };
    const Case cases[] = {
        {"data home set", xdg, xdg + "/traffic-racer/profile.db"},
        {"data home unset", std::nullopt, home + "/.local/share/traffic-racer/profile.db"},
        {"data home empty", std::string(), home + "/.local/share/traffic-racer/profile.db"},
        {"data home relative", std::string("relative/dir"), home + "/.local/share/traffic-racer/profile.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv homeEnv("HOME", home.c_str());
        // An empty optional unsets the variable, while an empty string sets it to "": two cases
        // that must both fall back to HOME.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue ? c.xdgValue->c_str() : nullptr);
        EXPECT_EQ(ProfilePath::DefaultPath(), c.expected);
        EXPECT_EQ(ProfilePath::Resolve(), c.expected);
        struct stat st {};
        const std::string folder = c.expected.substr(0, c.expected.rfind('/'));
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits, leaving the permissions: owner only.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_FALSE(prefs_test::Exists(c.expected));  // only the folder is made
    }
}

TEST(ProfilePath, AnOverrideWinsAndGetsItsFolder) {
    TempDir dir;
    ScopedEnv xdgEnv("XDG_DATA_HOME", dir.File("xdg").c_str());
    const std::string chosen = dir.File("elsewhere/deeper/mine.db");
    EXPECT_EQ(ProfilePath::Resolve(chosen), chosen);
    EXPECT_TRUE(prefs_test::Exists(dir.File("elsewhere/deeper")));
    EXPECT_EQ(ProfilePath::Resolve(std::string()), dir.File("xdg") + "/traffic-racer/profile.db");
}

TEST(ProfilePath, AFolderThatCannotBeMadeGivesNoPath) {
    TempDir dir;
    // A plain file sits where a parent folder is needed, so creating "sub" below it must fail.
    prefs_test::WriteFile(dir.File("plain file"), "x");
    engine::LogCapture capture;
    EXPECT_EQ(ProfilePath::Resolve(dir.File("plain file/sub/profile.db")), "");
    EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "Cannot create the profile folder"));
}

}  // namespace
