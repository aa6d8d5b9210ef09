/*
 * Checks the text formatting of whole numbers and times and the speed conversion factor against
 * tables of expected values.
 */
#include <gtest/gtest.h>

#include "game/race/GameUtils.h"

using game::GameUtils;

TEST(GameUtilsTest, GroupsThousandsWithCommas) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. Its
    // sign cannot simply be flipped either, so it needs a case.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {7, "7"},           {999, "999"},          {1000, "1,000"},
        {12345, "12,345"}, {-12345, "-12,345"}, {1000000, "1,000,000"}, {2147483647, "2,147,483,647"},
        {-2147483647 - 1, "-2,147,483,648"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(GameUtils::GetValueFormated(value), text) << value;
    EXPECT_EQ(GameUtils::GetValueFormated(std::string_view("abc")), "abc");
}

// The last field is the tenths digit padded to two places: 75.3 s is 1 minute, 15 seconds and 3
// tenths, hence "01:15:03". Negative times show as zero.
TEST(GameUtilsTest, FormatsMinutesSecondsAndTenths) {
    const std::pair<float, const char*> cases[] = {
        {75.3f, "01:15:03"}, {-5.0f, "00:00:00"}, {3600.0f, "60:00:00"}, {0.0f, "00:00:00"},
        {59.9f, "00:59:09"}, {9.96f, "00:09:09"},  // tenths truncated, never "10"
        {59.99f, "00:59:09"}, {1.3f, "00:01:03"}, {119.97f, "01:59:09"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(GameUtils::MMSSFF(t), text) << t;
}

TEST(GameUtilsTest, KilometresPerHourToMetresPerSecond) {
    // Dividing by 3.6 turns 100 km/h into about 27.78 m/s.
    EXPECT_NEAR(100.0f * GameUtils::ToMetersPerSecs, 27.777779f, 1e-5);
}
