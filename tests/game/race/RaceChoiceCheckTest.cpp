/*
 * Checks the texts that say why a chosen world or bet cannot be raced. MissingWorld and MissingBet
 * compare an index with the lists of a Configurations and return an empty string when it fits,
 * otherwise the range the content has. BetProblems looks at one bet's own fields and returns a
 * list of field and text pairs, empty for a bet that can be raced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/race/Configurations.h"
#include "game/race/RaceChoiceCheck.h"

namespace {

using game::Configurations;

TEST(RaceChoiceCheck, AWorldOrBetOutsideTheContentSaysWhatTheContentHas) {
    // Three worlds and two bets make 2 and 1 the last good indices, so the tables test both sides
    // of each end.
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
    // An empty list counts as one world: index 0 is accepted and the range reads 0 to 0.
    EXPECT_EQ(game::MissingWorld(empty, 0), "");
    EXPECT_EQ(game::MissingWorld(empty, 1), "the content has worlds 0 to 0");
}

}  // namespace

namespace {

TEST(RaceChoiceCheck, ABetNeedsAWorldOfTheContentADistanceAndAStakeOfNoLessThanNothing) {
    using Bet = Configurations::WorldBetInfo;
    auto bet = [](int32_t worldId, int32_t distance, int32_t price) {
        Bet b;
        b.worldId = worldId;
        b.distance = distance;
        b.betPrice = price;
        return b;
    };
    struct Case {
        const char* name;
        Bet bet;
        std::vector<std::string> problems;  // "field: what"
    };
    // A stake of 0 is allowed while a distance of 0 is not.
    const Case cases[] = {
        {"a bet that can be raced", bet(2, 1000, 0), {}},
        {"a world past the last", bet(3, 1000, 100), {"worldId: no world 3: there are 3"}},
        {"a negative world", bet(-1, 1000, 100), {"worldId: no world -1: there are 3"}},
        {"no distance", bet(0, 0, 100), {"distance: a bet's race needs a distance above 0"}},
        {"a negative stake", bet(0, 500, -1), {"betPrice: a stake cannot be negative"}},
        {"everything wrong",
         bet(9, -5, -1),
         {"worldId: no world 9: there are 3", "distance: a bet's race needs a distance above 0",
          "betPrice: a stake cannot be negative"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        // The 3 is the number of worlds, so ids 0 to 2 exist. The lists are compared as a whole,
        // which also fixes the order: world, distance, stake.
        for (const game::BetProblem& p : game::BetProblems(c.bet, 3)) got.push_back(std::string(p.field) + ": " + p.what);
        EXPECT_EQ(got, c.problems);
    }
}

}  // namespace
