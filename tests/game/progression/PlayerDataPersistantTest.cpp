/*
 * Tests the player profile against a real preference file: the defaults of a first launch, the key
 * behind each value, and which changes reach the disk. Profile and world configuration are
 * singletons, so the fixture prepares them before a test and resets them after it. Many tests call
 * Load, change values through the profile, then call Reopen and Load again to see what survived.
 * Reopen drops the old store, so a value that was set but not saved is lost there.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "game/foundation/PlayerPrefz.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;
using game::CarID;
using game::CustomiztionType;
using game::PlayerCustomizeData;
using game::PlayerDataPersistant;
using game::PlayerPrefz;

// Builds a catalogue entry whose five values all differ, as do the five maxima, so that a value
// landing in the wrong field is noticed. Level 2 gives acceleration 2, speed 3, resistance 4,
// nitro speed 5 and grip 6. A cost of 0 makes the car owned on a first load.
PlayerDataPersistant::CatalogueCar Car(CarID id, int32_t cost, int32_t level) {
    PlayerCustomizeData f;
    f.carId = id;
    f.acceleration = level;
    f.speed = level + 1;
    f.resistance = level + 2;
    f.nitroSpeed = level + 3;
    f.grip = level + 4;
    f.maxAcceleration = 10;
    f.maxSpeed = 11;
    f.maxResistance = 12;
    f.maxNitroSpeed = 13;
    f.maxGrip = 14;
    return {f, cost};
}

// A profile on a preference file, with three worlds (the middle one for sale) and three cars
// (the second one for sale). Reopen() starts over as a new launch would: a new store object on
// the same file and a new profile.
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() {
        // This refers to the configuration singleton itself, which is why the destructor reloads
        // it. The worlds are in place before Reopen asks for a profile.
        auto& worlds = game::Configurations::Instance().worldInfo;
        worlds.assign(3, game::Configurations::WorldInfo());
        worlds[0].coinsNeededToUnlock = 0;
        worlds[1].coinsNeededToUnlock = 5000;
        worlds[2].coinsNeededToUnlock = 0;
        Reopen();
    }
    ~ProfileTest() override {
        PlayerPrefs::SetStore(nullptr);
        PlayerDataPersistant::ResetInstance();
        game::Configurations::Reload();
    }

    void Reopen() {
        // PlayerPrefs holds a plain pointer, so it is detached before the assignment below
        // destroys the old store.
        PlayerPrefs::SetStore(nullptr);
        store = PreferenceStore::OpenFile(path);
        PlayerPrefs::SetStore(store.get());
        PlayerDataPersistant::ResetInstance();
        // The catalogue is lost with the old profile and has to be set again before Load, which
        // builds the car list from it.
        profile().SetCarCatalogue({Car(CarID::Car1, 0, 1), Car(CarID::Car2, 500, 2), Car(CarID::Car3, 0, 0)});
    }
    PlayerDataPersistant& profile() { return PlayerDataPersistant::Instance(); }

    engine::LogCapture log;
    prefs_test::TempDir dir;
    // The path is made from dir, so dir must be declared above it. The store comes last and is
    // therefore destroyed before the directory object.
    std::string path = dir.File("profile.db");
    std::unique_ptr<PreferenceStore> store;
};

TEST_F(ProfileTest, CreationGivesAThousandCoinsBeforeAnyLoad) {
    // The 1000 coins last only until Load, which puts the stored amount or the default of 10000 in
    // their place.
    EXPECT_EQ(profile().Coins(), 1000);
    EXPECT_TRUE(profile().CarList().empty());
    EXPECT_EQ(profile().gameModeScores, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ProfileTest, FirstLaunchHasTheDefaults) {
    profile().Load();
    EXPECT_EQ(profile().Coins(), 10000);
    EXPECT_EQ(profile().TicketSpin(), 2);
    EXPECT_EQ(profile().Level(), 1);
    EXPECT_FLOAT_EQ(profile().LevelProgress(), 15.0f);
    EXPECT_EQ(profile().gameModeScores, (std::vector<int32_t>{0, 0, 0}));
    // True means locked. Only the middle world has a price, so only that one starts locked.
    EXPECT_EQ(profile().worldLockStatus, (std::vector<bool>{false, true, false}));

    ASSERT_EQ(profile().CarList().size(), 3u);
    const PlayerCustomizeData& second = profile().GetPlayerData(CarID::Car2);
    EXPECT_EQ(second.acceleration, 2);
    EXPECT_EQ(second.speed, 3);
    EXPECT_EQ(second.resistance, 4);
    EXPECT_EQ(second.nitroSpeed, 5);
    EXPECT_EQ(second.grip, 6);
    EXPECT_EQ(second.maxAcceleration, 10);
    EXPECT_EQ(second.maxGrip, 14);
    EXPECT_FALSE(second.owned);
    EXPECT_TRUE(profile().GetPlayerData(CarID::Car1).owned);
    EXPECT_TRUE(profile().GetPlayerData(CarID::Car3).owned);
    for (const auto& [id, car] : profile().CarList()) {
        // The list lengths are fixed at 15 colours, 17 stickers and 4 rims, so the last valid
        // indexes are 14, 16 and 3.
        EXPECT_EQ(car.clrs, std::vector<bool>(15, false));
        EXPECT_EQ(car.sticker, std::vector<bool>(17, false));
        EXPECT_EQ(car.rims, std::vector<bool>(4, false));
        EXPECT_EQ(car.currClr, 0);
        EXPECT_EQ(car.currSticker, 0);
        EXPECT_EQ(car.currRim, 0);
    }
}

struct KeyCase {
    const char* key;
    int32_t value;
};

// Every integer key the profile reads, with the value it should pick up from the store.
TEST_F(ProfileTest, LoadReadsEveryStoredKey) {
    // The keys are written out here, so changing one in the profile fails this test instead of
    // silently losing saved values. The numbers differ from the catalogue's, 7 to 11 against 2 to
    // 6 for the second car, so a default cannot pass for a stored value.
    const std::vector<KeyCase> ints = {
        {"Car2_P_ACC", 7},    {"Car2_MAX_SPEED", 8},  {"Car2_P_RESISTANCE", 9},    {"Car2NITRO_SPEED", 10},
        {"Car2DAGRIP", 11},   {"Car2CURRENT_CLR", 3}, {"Car2CURRENT_STICKER", 16}, {"Car2CURRENT_RIM", 2},
        {"Car2CAR_OWNED", 1}, {"_COINS_", 4321},      {"SPIN_TICKETS", 9},         {"P4LEVEL", 6},
        {"Car1_P_ACC", 4},
    };
    for (const KeyCase& c : ints) PlayerPrefs::SetInt(c.key, c.value);
    PlayerPrefs::SetFloat("P4PROGRESS", 120.5f);
    std::vector<bool> colours(15, false);
    // Colour 14, sticker 0 and rim 3 lie at the ends of their lists, where a shifted or shortened
    // array would show.
    colours[14] = true;
    PlayerPrefz::SetBoolArray("Car2CAR_COLOR", colours);
    std::vector<bool> stickers(17, false);
    stickers[0] = true;
    PlayerPrefz::SetBoolArray("Car2STICKER", stickers);
    PlayerPrefz::SetBoolArray("Car2CAR_RIM_", {false, false, false, true});
    PlayerPrefz::SetIntArray("GAME_MODE_SCORES", {583, 12, 7000});
    // Without this flush Reopen would drop everything set above.
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();

    profile().Load();
    const PlayerCustomizeData& car = profile().GetPlayerData(CarID::Car2);
    EXPECT_EQ(car.acceleration, 7);
    EXPECT_EQ(car.speed, 8);
    EXPECT_EQ(car.resistance, 9);
    EXPECT_EQ(car.nitroSpeed, 10);
    EXPECT_EQ(car.grip, 11);
    EXPECT_EQ(car.currClr, 3);
    EXPECT_EQ(car.currSticker, 16);
    EXPECT_EQ(car.currRim, 2);
    EXPECT_TRUE(car.owned);
    EXPECT_EQ(car.clrs, colours);
    EXPECT_EQ(car.sticker, stickers);
    EXPECT_EQ(car.rims, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(profile().GetPlayerData(CarID::Car1).acceleration, 4);
    EXPECT_EQ(profile().Coins(), 4321);
    EXPECT_EQ(profile().TicketSpin(), 9);
    EXPECT_EQ(profile().Level(), 6);
    EXPECT_FLOAT_EQ(profile().LevelProgress(), 120.5f);
    EXPECT_EQ(profile().gameModeScores, (std::vector<int32_t>{583, 12, 7000}));
}

TEST_F(ProfileTest, SaveAndLoadRoundTripThroughANewLaunch) {
    profile().Load();
    profile().SetCoins(777);
    profile().SetTicketSpin(5);
    profile().SetLevel(3);
    profile().SetLevelProgress(42.25f);
    profile().gameModeScores = {10, 20, 30};
    // The reference leads to the profile's own entry, so the edits below need no call to put them
    // back, but they stay in memory until something saves.
    PlayerCustomizeData& first = profile().GetPlayerData(CarID::Car1);
    first.speed = 9;
    first.clrs[4] = true;
    profile().GetPlayerData(CarID::Car2).BuyCar();  // saves the whole profile
    Reopen();
    profile().Load();

    EXPECT_EQ(profile().Coins(), 777);
    EXPECT_EQ(profile().TicketSpin(), 5);
    EXPECT_EQ(profile().Level(), 3);
    EXPECT_FLOAT_EQ(profile().LevelProgress(), 42.25f);
    EXPECT_EQ(profile().gameModeScores, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(profile().GetPlayerData(CarID::Car2).owned);
    // The first car is saved with the others.
    EXPECT_EQ(profile().GetPlayerData(CarID::Car1).speed, 9);
    EXPECT_TRUE(profile().GetPlayerData(CarID::Car1).clrs[4]);
}

TEST_F(ProfileTest, ValuesChangedSinceTheLastSaveAreNotKept) {
    profile().Load();
    // This changes the object in memory only, so the next launch starts from 10000 again.
    profile().SetCoins(50);
    Reopen();
    profile().Load();
    EXPECT_EQ(profile().Coins(), 10000);
}

TEST_F(ProfileTest, BuyingTheFirstCarIsKept) {
    // The first car has a price here, unlike in the fixture's catalogue, so it is not owned from
    // the start and the ownership checked below has to come from UpdateValues.
    profile().SetCarCatalogue({Car(CarID::Car1, 800, 1), Car(CarID::Car2, 500, 2)});
    profile().Load();
    // No save call follows, so UpdateValues must write and flush by itself. The level of 3 differs
    // from the catalogue's 1, which shows that the value read back came from the file.
    profile().UpdateValues(Car(CarID::Car1, 800, 3).factory);
    Reopen();
    profile().SetCarCatalogue({Car(CarID::Car1, 800, 1), Car(CarID::Car2, 500, 2)});
    profile().Load();
    EXPECT_TRUE(profile().GetPlayerData(CarID::Car1).owned);
    EXPECT_EQ(profile().GetPlayerData(CarID::Car1).acceleration, 3);
}

struct ProgressCase {
    int32_t level;
    float progress;
    int32_t expectedLevel;
    float expectedProgress;
};

// At level 3 the step lies at exactly 250: 249.9 stays as it is, while 250 and 260 both give level
// 4 with progress 0, so the extra 10 is not carried over. One call raises one level at most, so
// 900 at level 1 gives level 2.
TEST_F(ProfileTest, LevelProgressRaisesOneLevelAndDropsTheSurplus) {
    const std::vector<ProgressCase> cases = {
        {3, 260.0f, 4, 0.0f}, {3, 249.9f, 3, 249.9f}, {3, 250.0f, 4, 0.0f}, {1, 900.0f, 2, 0.0f}, {5, 0.0f, 5, 0.0f},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.progress);
        // The level goes in first, because setting the progress may raise it.
        profile().SetLevel(c.level);
        profile().SetLevelProgress(c.progress);
        EXPECT_EQ(profile().Level(), c.expectedLevel);
        EXPECT_FLOAT_EQ(profile().LevelProgress(), c.expectedProgress);
    }
}

TEST_F(ProfileTest, CoinsAreSpentWithoutAGuard) {
    profile().SetCoins(100);
    EXPECT_TRUE(profile().CanAfford(100.0f));
    EXPECT_FALSE(profile().CanAfford(100.5f));
    // BuyItem subtracts whatever the balance is, so asking CanAfford first is up to the caller:
    // 100 - 100 = 0, then 0 - 30 = -30.
    profile().BuyItem(100);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_FALSE(profile().CanAfford(1.0f));
    profile().BuyItem(30);
    EXPECT_EQ(profile().Coins(), -30);
}

// UnlockWorld opens the world in memory and leaves a record under worldLockStatus plus the index,
// with the index as its value. Load does not use that record for the lock list but sets it from
// the configured prices, so the world priced at 5000 is locked again.
TEST_F(ProfileTest, UnlockedWorldIsLockedAgainAfterALaunchButRemembered) {
    profile().Load();
    profile().UnlockWorld(1);
    profile().UnlockWorld(2);
    EXPECT_FALSE(profile().IsWorldLocked(1));
    EXPECT_FALSE(profile().IsWorldLockedByEnv(1));
    profile().SaveGameData();
    Reopen();
    profile().Load();
    EXPECT_TRUE(profile().IsWorldLocked(1));
    EXPECT_EQ(PlayerPrefs::GetInt("worldLockStatus1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("worldLockStatus2"), 2);
    // Indexes outside the three worlds, above or below, read as locked.
    EXPECT_TRUE(profile().IsWorldLocked(3));
    EXPECT_TRUE(profile().IsWorldLocked(-1));
}

// The two lists are treated differently. The stored lock list is ignored in favour of the
// configuration, so its true does not show at index 0, while the stored score of 5 is kept and the
// list is filled up with zeros to three entries.
TEST_F(ProfileTest, AStoredWorldListOfAnotherLengthFollowsTheConfiguration) {
    PlayerPrefz::SetBoolArray("WORLD_LOCKED_", {true});
    PlayerPrefz::SetIntArray("GAME_MODE_SCORES", {5});
    profile().Load();
    EXPECT_EQ(profile().worldLockStatus, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(profile().gameModeScores, (std::vector<int32_t>{5, 0, 0}));
}

// A car already in the list is left alone by a second Load: the unsaved speed of 40 survives and
// the stored acceleration of 9 is not picked up. Coins, tickets, level and progress are read
// again, so unsaved changes to those would be overwritten.
TEST_F(ProfileTest, ReloadKeepsCarsInMemoryAndRereadsTheRest) {
    profile().Load();
    PlayerPrefs::SetInt("Car2_P_ACC", 9);
    PlayerPrefs::SetInt("_COINS_", 55);
    PlayerPrefs::SetInt("SPIN_TICKETS", 1);
    PlayerPrefs::SetInt("P4LEVEL", 8);
    PlayerPrefs::SetFloat("P4PROGRESS", 3.0f);
    profile().GetPlayerData(CarID::Car2).speed = 40;
    profile().Load();
    EXPECT_EQ(profile().GetPlayerData(CarID::Car2).acceleration, 2);
    EXPECT_EQ(profile().GetPlayerData(CarID::Car2).speed, 40);
    EXPECT_EQ(profile().Coins(), 55);
    EXPECT_EQ(profile().TicketSpin(), 1);
    EXPECT_EQ(profile().Level(), 8);
    EXPECT_FLOAT_EQ(profile().LevelProgress(), 3.0f);
}

struct UpgradeKeyCase {
    int32_t id;
    const char* key;
};

TEST_F(ProfileTest, UpgradesAreWrittenAtOnceUnderTheirKeys) {
    profile().Load();
    const std::vector<UpgradeKeyCase> cases = {
        {0, "Car3_P_ACC"}, {1, "Car3_MAX_SPEED"}, {2, "Car3_P_RESISTANCE"}, {3, "Car3NITRO_SPEED"}, {4, "Car3DAGRIP"},
    };
    for (const UpgradeKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Ids 0 to 4 stand for acceleration, speed, resistance, nitro speed and grip. The setter
        // does not clamp: 20 to 24 are above the maxima of 10 to 14 and are kept as given.
        profile().SetCarUpgradeValue(CarID::Car3, c.id, 20 + c.id);
        EXPECT_EQ(profile().GetCarUpgradeValue(CarID::Car3, c.id), 20 + c.id);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 20 + c.id);
        EXPECT_EQ(profile().GetMaxValue(CarID::Car3, c.id), 10 + c.id);
    }
    // Not flushed: a new launch does not see them.
    EXPECT_TRUE(store->HasUnsavedChanges());

    // This must be a copy. A reference would follow the entry, and the comparisons below would
    // hold whatever the setter did.
    const PlayerCustomizeData before = profile().GetPlayerData(CarID::Car3);
    const std::size_t keys = store->KeyCount();
    // Ids on either side of 0 to 4 are ignored by the setter, in memory and in the store alike.
    profile().SetCarUpgradeValue(CarID::Car3, 5, 99);
    profile().SetCarUpgradeValue(CarID::Car3, -1, 99);
    const PlayerCustomizeData& after = profile().GetPlayerData(CarID::Car3);
    EXPECT_EQ(after.acceleration, before.acceleration);
    EXPECT_EQ(after.grip, before.grip);
    EXPECT_EQ(store->KeyCount(), keys);
    // Other ids read as acceleration.
    EXPECT_EQ(profile().GetCarUpgradeValue(CarID::Car3, 7), before.acceleration);
}

TEST_F(ProfileTest, InitRaisesLevelsZeroToThreeButNotGrip) {
    profile().Load();
    profile().InitPlayerData(CarID::Car3);
    const PlayerCustomizeData& car = profile().GetPlayerData(CarID::Car3);
    // The car is built with level 0, so its values begin as 0, 1, 2, 3 and 4. Init lifts the zero
    // to 1 and does not add one to the others.
    EXPECT_EQ(car.acceleration, 1);
    EXPECT_EQ(car.speed, 1);
    EXPECT_EQ(car.resistance, 2);
    EXPECT_EQ(car.nitroSpeed, 3);
    EXPECT_EQ(car.grip, 4);
}

// The index is the last valid one of its list, so the length of the stored flags can be worked out
// from it.
struct ItemCase {
    CustomiztionType type;
    int32_t index;
    const char* flagsKey;
    const char* currentKey;
};

TEST_F(ProfileTest, CustomisationIsWrittenAndFlushedAtOnce) {
    profile().Load();
    const std::vector<ItemCase> cases = {
        {CustomiztionType::Color, 14, "Car2CAR_COLOR", "Car2CURRENT_CLR"},
        {CustomiztionType::Sticker, 16, "Car2STICKER", "Car2CURRENT_STICKER"},
        {CustomiztionType::Rim, 3, "Car2CAR_RIM_", "Car2CURRENT_RIM"},
    };
    for (const ItemCase& c : cases) {
        profile().SetCarCustomizationValue(CarID::Car2, c.type, c.index, true);
        // Checked after each of the two calls, since either one has to flush on its own, unlike
        // the upgrade setter.
        EXPECT_FALSE(store->HasUnsavedChanges());
        profile().SetCarCurrentCustomizationValue(CarID::Car2, c.type, c.index);
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    Reopen();
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.flagsKey);
        std::vector<bool> flags = PlayerPrefz::GetBoolArray(c.flagsKey);
        // The whole list is stored, not just the changed item: index 14 gives 15 colours, 16 gives
        // 17 stickers and 3 gives 4 rims.
        ASSERT_EQ(flags.size(), static_cast<size_t>(c.index + 1));
        EXPECT_TRUE(flags.back());
        EXPECT_EQ(PlayerPrefs::GetInt(c.currentKey), c.index);
    }
    profile().Load();
    for (const ItemCase& c : cases) {
        EXPECT_TRUE(profile().GetCustomizationStatus(CarID::Car2, c.type, c.index));
        // Item 0 was not bought, so it shows that setting one flag leaves the others clear.
        EXPECT_FALSE(profile().GetCustomizationStatus(CarID::Car2, c.type, 0));
        EXPECT_EQ(profile().GetPlayerData(CarID::Car2).GetCurrentItemByIndex(c.type), c.index);
    }
}

TEST_F(ProfileTest, ItemsOutsideTheListChangeNothing) {
    profile().Load();
    // Index 4 is one past the last rim and -1 lies before the first colour. Neither may grow the
    // list or create a key.
    profile().SetCarCustomizationValue(CarID::Car2, CustomiztionType::Rim, 4, true);
    profile().SetCarCustomizationValue(CarID::Car2, CustomiztionType::Color, -1, true);
    EXPECT_FALSE(PlayerPrefs::HasKey("Car2CAR_RIM_"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Car2CAR_COLOR"));
    EXPECT_EQ(profile().GetPlayerData(CarID::Car2).rims.size(), 4u);
    EXPECT_FALSE(profile().GetCustomizationStatus(CarID::Car2, CustomiztionType::Sticker, 17));
}

// A record that cannot be decoded counts as an empty list, and a short one is filled up with
// false. The two stored sticker flags are kept and the other 15 are added.
TEST_F(ProfileTest, DamagedArrayRecordsReadAsNothingBought) {
    PlayerPrefs::SetString("Car2CAR_COLOR", "not base64 at all!");
    PlayerPrefz::SetBoolArray("Car2STICKER", {true, true});
    profile().Load();
    const PlayerCustomizeData& car = profile().GetPlayerData(CarID::Car2);
    EXPECT_EQ(car.clrs, std::vector<bool>(15, false));
    ASSERT_EQ(car.sticker.size(), 17u);
    EXPECT_TRUE(car.sticker[1]);
    EXPECT_FALSE(car.sticker[2]);
}

// Keys are built from the car's name, and None shares the name Car1. A lookup with None therefore
// finds the grip stored for the first car, although None is not in the catalogue.
TEST_F(ProfileTest, CarIdZeroUsesTheNameCar1) {
    EXPECT_EQ(game::CarIDName(CarID::None), "Car1");
    EXPECT_EQ(game::CarIDName(CarID::Car11), "Car11");
    PlayerPrefs::SetInt("Car1DAGRIP", 33);
    profile().Load();
    EXPECT_EQ(profile().GetPlayerData(CarID::None).grip, 33);
}

TEST_F(ProfileTest, AnUnknownCarGetsAnEmptyEntryThatIsNotSaved) {
    profile().Load();
    PlayerCustomizeData& unknown = profile().GetPlayerData(CarID::Car9);
    // The first lookup creates the entry and the second finds the same one, so what is written
    // through the reference is not lost on the next call.
    EXPECT_EQ(&unknown, &profile().GetPlayerData(CarID::Car9));
    EXPECT_FALSE(unknown.owned);
    EXPECT_EQ(unknown.clrs.size(), 15u);
    profile().SaveGameData();
    EXPECT_FALSE(PlayerPrefs::HasKey("Car9CAR_OWNED"));
}

}  // namespace
