/*
 * Checks the result rows that turn a count into a reward and show it counting up. The fixture
 * builds six rows whose place under their parent decides title, unit and rate. SetValue fixes the
 * reward at once; the frames stepped afterwards only move the shown number towards it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/race/GameOverItem.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::Text;
using game::GameOverItem;

// Result rows under one parent, in their table order.
class GameOverItemTest : public testsupport::HeadlessTest {
protected:
    GameOverItemTest() {
        parent = Make("Rows");
        parent->SetActive(false);  // the rows wake once their texts are in place
        for (int i = 0; i < 6; ++i) {
            GameObject* go = Make("Row" + std::to_string(i), parent);
            auto* row = go->AddComponent<GameOverItem>();
            row->titleItem = go->AddComponent<Text>();
            row->ItemCountText = Make("Count", go)->AddComponent<Text>();
            row->currencyCountText = Make("Reward", go)->AddComponent<Text>();
            rows.push_back(row);
        }
        parent->SetActive(true);
    }

    // A missing text gives a marker instead of an empty string, because an empty title is a valid
    // result for the sixth row.
    static std::string TextOf(const engine::Handle<Text>& text) { return text ? text->text() : "<none>"; }

    GameObject* parent = nullptr;
    std::vector<GameOverItem*> rows;
};

TEST_F(GameOverItemTest, EachRowTakesTheTitleOfItsPlace) {
    const char* titles[] = {"Distance", "Overtakes", "High Speed", "Coins Collected", "Wrong Lane"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)]->id(), i);
        EXPECT_EQ(TextOf(rows[static_cast<size_t>(i)]->titleItem), titles[i]);
    }
    EXPECT_EQ(TextOf(rows[5]->titleItem), "") << "a sixth row has no title";
}

TEST_F(GameOverItemTest, TheRewardIsTheCountTimesTheRowsRateRoundedUp) {
    struct Case {
        int row;
        int32_t count;
        int32_t reward;
        const char* shown;
    };
    // Distance pays 0.25 a metre: 523 gives 130.75, so 131. The wrong lane pays 0.1 a second: 31
    // gives 3.1, so 4, while 10 must stay exactly 1 and not be pushed to 2 by float error. A row
    // without a unit still shows the space after its count.
    const Case cases[] = {
        {0, 523, 131, "523 (Meter)"}, {0, 0, 0, "0 (Meter)"}, {0, 4, 1, "4 (Meter)"},
        {1, 12, 12, "12 "},           {2, 7, 2, "7 (Sec)"},   {2, 1, 1, "1 (Sec)"},
        {3, 40, 40, "40 "},           {4, 30, 3, "30 (Sec)"}, {4, 31, 4, "31 (Sec)"},
        {4, 10, 1, "10 (Sec)"},       {5, 99, 0, "99 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ": " + std::to_string(c.count));
        GameOverItem* row = rows[static_cast<size_t>(c.row)];
        row->SetValue(c.count);
        EXPECT_EQ(row->currency, c.reward);
        EXPECT_EQ(TextOf(row->ItemCountText), c.shown);
    }
}

TEST_F(GameOverItemTest, TheRewardCountsUpOverOnePointTwoSeconds) {
    GameOverItem* row = rows[0];
    row->SetValue(523);
    EXPECT_EQ(TextOf(row->currencyCountText), "0");
    int previous = 0;
    for (int frame = 1; frame <= 71; ++frame) {
        Frames(1);
        const int shown = std::stoi(TextOf(row->currencyCountText));
        EXPECT_GE(shown, previous) << frame;
        EXPECT_LT(shown, 131) << "not there before 1.2 s: frame " << frame;
        if (frame == 36) {
            // Frame 36 is 0.6 s, half of the time, so a steady count stands near 131 / 2 = 65.5.
            EXPECT_NEAR(shown, 65, 3);
        }
        previous = shown;
    }
    // The count ends around frame 72; the second frame leaves room for rounding in the summed
    // frame times.
    Frames(2);
    EXPECT_EQ(TextOf(row->currencyCountText), "131");
    Frames(30);
    EXPECT_EQ(TextOf(row->currencyCountText), "131");
}

TEST_F(GameOverItemTest, ANewValueRestartsTheCountAndAHiddenRowShowsItsRewardAtOnce) {
    GameOverItem* row = rows[3];
    row->SetValue(1000);
    // 60 frames are 1.0 s, so the count towards 1000 is still running when the next value comes
    // and must not write over it.
    Frames(60);
    row->SetValue(40);
    EXPECT_EQ(TextOf(row->currencyCountText), "0");
    Frames(80);
    EXPECT_EQ(TextOf(row->currencyCountText), "40");

    GameOverItem* wrongLane = rows[4];
    // The first argument shows or hides the row. A hidden row still earns its reward, here 50 *
    // 0.1 = 5, but has no count to wait for.
    wrongLane->SetValue(false, 50);
    EXPECT_FALSE(wrongLane->gameObject()->activeSelf());
    EXPECT_EQ(wrongLane->currency, 5);
    EXPECT_EQ(TextOf(wrongLane->currencyCountText), "5");
    wrongLane->SetValue(true, 20);
    EXPECT_TRUE(wrongLane->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(wrongLane->currencyCountText), "0") << "shown again: it counts up";
}

}  // namespace
