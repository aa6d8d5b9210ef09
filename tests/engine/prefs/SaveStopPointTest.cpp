/*
 * Checks that SaveStopPoint::Parse reads a lower-case moment name, a colon and a save number, and
 * turns down malformed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/SaveStopPoint.h"

namespace {

using engine::SaveStopPoint;
using Moment = SaveStopPoint::Moment;

TEST(SaveStopPoint, NamesAMomentAndASave) {
    struct Case {
        const char* text;
        Moment moment;
        int save;
    };
    for (const Case& c : {Case{"begun:1", Moment::Begun, 1}, Case{"written:3", Moment::Written, 3},
                          Case{"committed:12", Moment::Committed, 12}}) {
        Moment moment = Moment::Begun;
        int save = 0;
        ASSERT_TRUE(SaveStopPoint::Parse(c.text, moment, save)) << c.text;
        EXPECT_EQ(moment, c.moment) << c.text;
        EXPECT_EQ(save, c.save) << c.text;
    }
}

// Anything else arms nothing: a stray value must never kill a player's game.
TEST(SaveStopPoint, RefusesEverythingElse) {
    // Near misses: "begun:0" because saves count from 1, "begun:1x" and "written:1:2" because text
    // follows the number, and 99999999999 because it is beyond a 32-bit int.
    for (const char* text : {"", "begun", "begun:", ":1", "begun:0", "begun:-1", "begun:1x", "Begun:1", "written:1:2",
                             "committed: 1", "later:1", "begun:99999999999"}) {
        Moment moment = Moment::Begun;
        int save = 0;
        EXPECT_FALSE(SaveStopPoint::Parse(text, moment, save)) << '"' << text << '"';
    }
}

}  // namespace
