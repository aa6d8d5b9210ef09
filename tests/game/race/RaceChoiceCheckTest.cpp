#include <gtest/gtest.h>

#include <string>

#include "game/race/Configurations.h"
#include "game/race/RaceChoiceCheck.h"

namespace {

using game::Configurations;

TEST(RaceChoiceCheck, AWorldOrBetOutsideTheContentSaysWhatTheContentHas) {
    Configurations three;
    three.worldInfo.resize(3);
    three.bets.resize(2);
    Configurations none;
    none.worldInfo.resize(1);
    struct Case {
        const char* name;
        Configurations* config;
        bool bet;
        int index;
        std::string missing;
    };
    const Case cases[] = {
        {"first world", &three, false, 0, ""},
        {"last world", &three, false, 2, ""},
        {"past the last world", &three, false, 3, "the content has worlds 0 to 2"},
        {"negative world", &three, false, -1, "the content has worlds 0 to 2"},
        {"last bet", &three, true, 1, ""},
        {"past the last bet", &three, true, 2, "the content has bets 0 to 1"},
        {"negative bet", &three, true, -1, "the content has bets 0 to 1"},
        {"no bets at all", &none, true, 0, "the content has no bets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bet ? game::MissingBet(*c.config, c.index) : game::MissingWorld(*c.config, c.index), c.missing);
    }
}

TEST(RaceChoiceCheck, AnEmptyWorldListHasItsDefaultWorld) {
    Configurations empty;
    EXPECT_EQ(game::MissingWorld(empty, 0), "");
    EXPECT_EQ(game::MissingWorld(empty, 1), "the content has worlds 0 to 0");
}

}  // namespace
