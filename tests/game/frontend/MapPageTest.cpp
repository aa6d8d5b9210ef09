/*
 * Plays the world map as a user would: taps a tile, then checks the coins, the locks, the notice
 * and which screen is up. Launch() rebuilds the scene over one profile file, so a second call
 * within a test stands for a restart. A tap on a locked world either pays and unlocks it or shows
 * the notice, while an open world leads to the mode screen and becomes the core's current world.
 * Configuration, preferences and profile are global, so the fixture replaces them and undoes that
 * at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/ui/Text.h"
#include "game/frontend/MapPage.h"
#include "game/frontend/MorePanelText.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIWorldItem.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferenceStore;
using engine::Text;
using game::Configurations;
using game::MapPage;
using game::MorePanels;
using game::PlayerDataPersistant;
using game::UIWorldItem;

constexpr int32_t WORLD1_PRICE = 5000;
constexpr int32_t WORLD2_PRICE = 8000;

// The world map inside the panels, on a profile file: three worlds (1 and 2 for sale) and a
// fourth tile with no world behind it. The screens are the map, the mode screen and the bet map;
// pop-up 1 is the not-enough-coins notice. Launch() builds it all as a new process would.
class MapPageTest : public testsupport::HeadlessTest {
protected:
    // Overwrites the shared configuration in memory, so the prices do not depend on the game's own
    // data; the destructor reloads it.
    MapPageTest() {
        auto& worlds = Configurations::Instance().worldInfo;
        worlds.assign(3, Configurations::WorldInfo());
        const char* names[] = {"Highway", "Desert", "Snow"};
        for (size_t i = 0; i < 3; ++i) worlds[i].worldName = names[i];
        worlds[0].coinsNeededToUnlock = 0;
        worlds[1].coinsNeededToUnlock = WORLD1_PRICE;
        worlds[2].coinsNeededToUnlock = WORLD2_PRICE;
    }
    ~MapPageTest() override {
        PlayerPrefs::SetStore(nullptr);
        PlayerDataPersistant::ResetInstance();
        Configurations::Reload();
    }

    // A negative coins value, the default, keeps what the file holds, which is how a restart gets
    // to see saved coins; 0 or more replaces it after loading.
    void Launch(int32_t coins = -1) {
        // The old scene goes first, while the store and the profile it was built on still exist.
        for (GameObject* old : _roots) engine::Object::DestroyImmediate(old);
        _roots.clear();
        PlayerPrefs::SetStore(nullptr);
        store = PreferenceStore::OpenFile(path);
        PlayerPrefs::SetStore(store.get());
        PlayerDataPersistant::ResetInstance();
        std::string tag = std::to_string(++_launches);
        _roots.push_back(Make("Core" + tag));
        core = _roots.back()->AddComponent<game::GameCore>();  // loads the profile
        // Has to follow the GameCore, whose loading would otherwise overwrite these coins.
        if (coins >= 0) PlayerDataPersistant::Instance().SetCoins(coins);

        GameObject* root = Make("UI" + tag);
        _roots.push_back(root);
        // Kept inactive until everything is linked, so that components start with their fields
        // filled in.
        root->SetActive(false);
        ui = root->AddComponent<game::UIManager>();
        GameObject* popupObject = Make("Popups", root);
        ui->popupsMan = popupObject->AddComponent<game::PopupsMan>();
        notice = Make("NotEnoughCoins", popupObject);
        ui->popupsMan->popups = {Make("Options", popupObject), notice};
        // The notice is off and so is its parent; it is visible only once both are on, hence the
        // tests ask for activeInHierarchy().
        for (GameObject* go : {popupObject, notice}) go->SetActive(false);
        garage = Make("Garage", root);
        ui->garagePage = garage->AddComponent<game::UIGaragePage>();
        GameObject* moreObject = Make("MorePanels", root);
        panels = moreObject->AddComponent<MorePanels>();
        ui->morePanels = panels;
        map = Make("Map", moreObject);
        modeScreen = Make("Mode", moreObject);
        betMap = Make("BetMap", moreObject);
        panels->screens = {map, modeScreen, betMap};
        for (int i = 0; i < 3; ++i) {
            scores.push_back(Make("Best" + std::to_string(i), modeScreen)->AddComponent<Text>());
            panels->bestScoreTexts.push_back(scores.back());
        }
        tiles.clear();
        // One tile more than there are worlds, so index 3 has no entry in worldInfo.
        for (int i = 0; i < 4; ++i) {
            GameObject* tileObject = Make("Tile" + std::to_string(i), map);
            UIWorldItem* tile = tileObject->AddComponent<UIWorldItem>();
            tile->worldTitle = Make("Title", tileObject)->AddComponent<Text>();
            tile->priceText = Make("Price", tileObject)->AddComponent<Text>();
            tile->lockItems = {Make("Lock", tileObject)};
            tiles.push_back(tile);
        }
        GameObject* notes = Make("Notes", map);
        // Switched on as the last step of Launch(), when the profile is loaded and the notes are
        // linked, so that the notes of worlds already bought can be hidden.
        notes->SetActive(false);
        lockNotes = {Make("World1Note", notes), Make("World2Note", notes)};
        notes->AddComponent<game::MorePanelText>()->text = {lockNotes[0], lockNotes[1]};
        mapPage = map->AddComponent<MapPage>();
        map->SetActive(false);
        root->SetActive(true);
        panels->SingleMap();
        notes->SetActive(true);
    }
    PlayerDataPersistant& profile() { return PlayerDataPersistant::Instance(); }
    bool Locked(int tile) const { return tiles[static_cast<size_t>(tile)]->lockItems[0]->activeSelf(); }
    // A child keeps its own flag while its panel is hidden, so activeSelf() on the mode screen
    // would not prove that it can be seen.
    bool ModeScreenShown() const { return modeScreen->activeInHierarchy() && !map->activeSelf(); }
    void BackToMap() { panels->SingleMap(); }

    // Declared before store and so destroyed after it: the store is gone before its directory.
    prefs_test::TempDir dir;
    std::string path = dir.File("profile.db");
    std::unique_ptr<PreferenceStore> store;
    game::GameCore* core = nullptr;
    game::UIManager* ui = nullptr;
    MorePanels* panels = nullptr;
    MapPage* mapPage = nullptr;
    GameObject *notice = nullptr, *garage = nullptr, *map = nullptr, *modeScreen = nullptr, *betMap = nullptr;
    std::vector<UIWorldItem*> tiles;
    std::vector<Text*> scores;
    std::vector<GameObject*> lockNotes;

private:
    int _launches = 0;
    std::vector<GameObject*> _roots;
};

TEST_F(MapPageTest, TilesShowEachWorldItsPriceAndLockAndComingSoonPastTheLast) {
    Launch();
    EXPECT_TRUE(map->activeInHierarchy());
    // The garage was made active, so bringing up the UI on the map is what switched it off.
    EXPECT_FALSE(garage->activeSelf());
    EXPECT_EQ(tiles[0]->worldTitle->text(), "Highway");
    EXPECT_FALSE(Locked(0));
    EXPECT_EQ(tiles[1]->priceText->text(), "5000");
    EXPECT_TRUE(Locked(1));
    EXPECT_TRUE(Locked(2));
    EXPECT_TRUE(tiles[3]->comingSoon());
    EXPECT_EQ(tiles[3]->worldTitle->text(), "Coming Soon!");
    EXPECT_EQ(tiles[3]->priceText->text(), "$$");
    EXPECT_TRUE(lockNotes[0]->activeSelf());
    EXPECT_TRUE(lockNotes[1]->activeSelf());
}

TEST_F(MapPageTest, AComingSoonTileStartsNothingAndTakesNothing) {
    // Enough for either world on sale, so a refusal cannot come from a lack of coins.
    Launch(WORLD2_PRICE);
    mapPage->BtnClickedPlayBuy(3);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_FALSE(notice->activeInHierarchy());
    EXPECT_EQ(profile().Coins(), WORLD2_PRICE);
}

TEST_F(MapPageTest, TheOpenWorldStartsAtOnceWithTheBestScoresOnTheModeScreen) {
    Launch();
    // The scores match the three texts by index. 12345 shows the thousands separator, and 0 has to
    // appear as a number and not as a blank.
    profile().gameModeScores = {12345, 0, 7};
    mapPage->BtnClickedPlayBuy(0);
    EXPECT_TRUE(ModeScreenShown());
    EXPECT_EQ(core->CurrentWorld(), 0);
    EXPECT_EQ(scores[0]->text(), "Best: 12,345");
    EXPECT_EQ(scores[1]->text(), "Best: 0");
    EXPECT_EQ(scores[2]->text(), "Best: 7");
}

// Buying and starting are separate results: paying for world 1 opens the mode screen in the same
// tap, while paying for world 2 only unlocks it.
struct LockedWorldCase {
    const char* name;
    int world;
    int32_t coins;
    bool bought;
    bool startsAtOnce;
};

TEST_F(MapPageTest, ALockedWorldIsBoughtWithEnoughCoinsOrShowsTheNotice) {
    // Having exactly the price is enough: 5000 less 5000 leaves 0, whereas 4999 buys nothing and
    // stays 4999. For world 2, 8010 less 8000 leaves 10.
    const std::vector<LockedWorldCase> cases = {
        {"world 1, one coin short", 1, WORLD1_PRICE - 1, false, false},
        {"world 1, exactly the price", 1, WORLD1_PRICE, true, true},
        {"world 2, one coin short", 2, WORLD2_PRICE - 1, false, false},
        {"world 2, more than the price", 2, WORLD2_PRICE + 10, true, false},
    };
    for (const LockedWorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the coins and bought marks of the previous case. The deletion has to be saved,
        // because Launch() opens the same file again.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        Launch(c.coins);
        mapPage->BtnClickedPlayBuy(c.world);
        EXPECT_EQ(notice->activeInHierarchy(), !c.bought);
        EXPECT_EQ(profile().Coins(), c.bought ? c.coins - (c.world == 1 ? WORLD1_PRICE : WORLD2_PRICE) : c.coins);
        EXPECT_EQ(MapPage::WorldBought(c.world), c.bought);
        EXPECT_EQ(Locked(c.world), !c.bought);
        EXPECT_EQ(ModeScreenShown(), c.startsAtOnce);
        // Coins and the bought mark reach the file together.
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
}

TEST_F(MapPageTest, World2TakesASecondTapToStartAndIsPaidOnce) {
    Launch(WORLD2_PRICE);
    mapPage->BtnClickedPlayBuy(2);
    EXPECT_FALSE(ModeScreenShown());
    EXPECT_EQ(profile().Coins(), 0);
    // No coins are left now, so treating the world as unbought would bring up the notice; the
    // bought mark has to count before the price does.
    mapPage->BtnClickedPlayBuy(2);
    EXPECT_TRUE(ModeScreenShown());
    EXPECT_EQ(core->CurrentWorld(), 2);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_FALSE(notice->activeInHierarchy());
}

TEST_F(MapPageTest, AWorldBoughtEarlierStaysOpenAfterARestart) {
    Launch(WORLD1_PRICE + 100);
    mapPage->BtnClickedPlayBuy(1);
    ASSERT_TRUE(MapPage::WorldBought(1));

    // The purchase left 5100 - 5000 = 100 in the file. Launching without an amount has to bring
    // back both that sum and the bought mark.
    Launch();
    EXPECT_EQ(profile().Coins(), 100);
    EXPECT_FALSE(Locked(1));
    EXPECT_FALSE(tiles[1]->priceText->gameObject()->activeSelf());
    // The marks are kept per world, so buying world 1 leaves the lock and the note of world 2 in
    // place.
    EXPECT_TRUE(Locked(2));
    EXPECT_FALSE(lockNotes[0]->activeSelf());
    EXPECT_TRUE(lockNotes[1]->activeSelf());
    mapPage->BtnClickedPlayBuy(1);
    EXPECT_TRUE(ModeScreenShown());
    EXPECT_EQ(core->CurrentWorld(), 1);
    EXPECT_EQ(profile().Coins(), 100);
}

TEST_F(MapPageTest, PanelsShowOneScreenAtATimeAndHideTogether) {
    Launch();
    panels->SetActive(MorePanels::MULTI_MAP, true);
    EXPECT_TRUE(betMap->activeSelf());
    EXPECT_FALSE(map->activeSelf());
    EXPECT_FALSE(modeScreen->activeSelf());
    // Passing false hides the whole panel even though the screen named here is not the one
    // showing, and the bet map's own flag stays as it was.
    panels->SetActive(MorePanels::MODE_SCREEN, false);
    EXPECT_FALSE(panels->gameObject()->activeSelf());
    EXPECT_TRUE(betMap->activeSelf());  // hidden with its parent, not switched
    // Has to switch the panel itself back on as well as change the screen, since ModeScreenShown()
    // looks at the whole hierarchy.
    panels->SingleMode();
    EXPECT_TRUE(ModeScreenShown());
    panels->HideAllMorePanels();
    EXPECT_FALSE(panels->gameObject()->activeSelf());
}

}  // namespace
