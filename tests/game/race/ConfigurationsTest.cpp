/*
 * Checks the game's configuration record: its defaults, the rules for its list of worlds, and
 * loading it from GameConfigs.json. Tests write JSON into a temporary assets folder and then read
 * it either through Instance, which loads once and hands out the same object afterwards, or
 * through LoadFrom, which fills a given record and collects errors. Files must therefore be
 * written before the first call to Instance, or be followed by Reload. An absent file counts as an
 * empty configuration, while a broken one is logged as an error and also leaves the configuration
 * empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/content/LoadResult.h"
#include "game/race/Configurations.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace configtest {

using namespace engine;
using game::Configurations;
using game::EndlessBlock;
using game::EndlessTrack;
using TrackID = EndlessTrack::TrackID;

class ConfigurationsTest : public testsupport::HeadlessTest {
protected:
    void Write(const std::string& relative, const std::string& text) {
        const auto path = assets.Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before any load.
        std::ofstream(path) << text;
    }

    // Its folder serves as the assets folder while this object lives, so tests do not see one
    // another's files.
    tracktest::TempAssets assets{"config"};
};

// Shared by the tests for new, refilled and partly loaded worlds. The ASSERT lines guard the
// indexing after them, but a failure there leaves just this helper and the calling test runs on.
void ExpectDefaultTrack(const Configurations::TrackData& data) {
    EXPECT_EQ(data.worldBlockID, TrackID::WORLD_CHUNK_1);
    ASSERT_EQ(data.trackDataList.size(), 1u);
    EXPECT_EQ(data.trackDataList[0].trackStartID, TrackID::WORLD_CHUNK_1);
    ASSERT_EQ(data.trackDataList[0].blocks.size(), 1u);
    // The default list holds one unset slot, which is not the same as an empty list.
    EXPECT_FALSE(data.trackDataList[0].blocks[0]) << "one empty slot";
    EXPECT_FALSE(data.trackDataList[0].startBlock);
    EXPECT_FALSE(data.trackDataList[0].endBlock);
    ASSERT_EQ(data.stageConfiguration.size(), 1u);
    const auto& stage = data.stageConfiguration[0];
    EXPECT_EQ(stage.ambientIdList, (std::vector<TrackID>{TrackID::WORLD_CHUNK_1}));
    EXPECT_EQ(stage.minDurationInMeters, 50000.0f);
    EXPECT_EQ(stage.maxDurationInMeters, 60000.0f);
    EXPECT_EQ(stage.minSingleAmbientDurationInMeters, 2000.0f);
    EXPECT_EQ(stage.maxSingleAmbientDurationInMeters, 3000.0f);
}

TEST_F(ConfigurationsTest, NewRecordsHaveTheirDefaults) {
    Configurations config;
    EXPECT_TRUE(config.bets.empty());
    EXPECT_TRUE(config.worldInfo.empty());
    EXPECT_EQ(config.dailyRewardPrices, (std::vector<int32_t>(5, 0)));
    Configurations::WorldInfo world;
    // The trailing space is part of the default name.
    EXPECT_EQ(world.worldName, "New World ");
    EXPECT_EQ(world.coinsNeededToUnlock, 1000);
    EXPECT_FALSE(world.skyboxMat);
    ExpectDefaultTrack(world.trackInfo);
    // A bare stage record has other defaults than the stage inside a new world: 700 to 750 metres
    // here against 50000 to 60000 there. The -1 values mean that no single-ambient range is set,
    // hence HasSingleAmbients is false.
    game::TrackController::StageConfiguration stage;
    EXPECT_EQ(stage.minDurationInMeters, 700.0f);
    EXPECT_EQ(stage.maxDurationInMeters, 750.0f);
    EXPECT_EQ(stage.minSingleAmbientDurationInMeters, -1.0f);
    EXPECT_EQ(stage.maxSingleAmbientDurationInMeters, -1.0f);
    EXPECT_FALSE(stage.HasSingleAmbients());
}

TEST_F(ConfigurationsTest, FillingDefaultsReplacesWhateverWasThere) {
    Configurations::TrackData data;
    data.worldBlockID = TrackID::WORLD_CHUNK_4;
    // Three tracks and two stages must shrink to one of each, so filling replaces the lists and
    // does not append to them.
    data.trackDataList.resize(3);
    data.stageConfiguration.resize(2);
    Configurations::FillDefaultValues(data);
    ExpectDefaultTrack(data);
}

TEST_F(ConfigurationsTest, WorldCountIsNeverZeroAndOnlyGrows) {
    Configurations config;
    // Asking for the count changes an empty record: it adds a default world. The next line depends
    // on that, since worldInfo[0] would not exist otherwise.
    EXPECT_EQ(config.WorldCount(), 1) << "an empty list gets a default world";
    config.worldInfo[0].worldName = "City";
    config.SetWorldCount(2);
    struct Step {
        int set;
        int count;
    };
    // Starting from 2 worlds: 11 is refused, 4 grows the list, 1 does not shrink it, 10 is
    // accepted as the largest size, and 11 is refused again.
    for (const Step s : {Step{11, 2}, Step{4, 4}, Step{1, 4}, Step{10, 10}, Step{11, 10}}) {
        config.SetWorldCount(s.set);
        EXPECT_EQ(config.WorldCount(), s.count) << s.set;
    }
    EXPECT_EQ(config.worldInfo[0].worldName, "City");
    for (size_t i = 1; i < config.worldInfo.size(); ++i) {
        EXPECT_EQ(config.worldInfo[i].worldName, "New World ");
        EXPECT_EQ(config.worldInfo[i].coinsNeededToUnlock, 1000);
    }
    config.worldInfo[1].worldName = "Desert";
    // Removing the first world moves the rest down, so "Desert" goes from index 1 to 0.
    config.RemoveAtIndex(0);
    EXPECT_EQ(config.worldInfo[0].worldName, "Desert");
    // An index past the end is ignored, so of ten worlds just the one removed above is missing.
    config.RemoveAtIndex(42);
    EXPECT_EQ(config.WorldCount(), 9);
}

TEST_F(ConfigurationsTest, AnAbsentAssetGivesAnEmptyConfiguration) {
    Configurations& config = Configurations::Instance();
    EXPECT_TRUE(config.bets.empty());
    EXPECT_TRUE(config.worldInfo.empty());
    // Must come after the check for an empty list, because this call adds the default world.
    EXPECT_EQ(config.WorldCount(), 1);
    EXPECT_EQ(&Configurations::Instance(), &config) << "the same object afterwards";
    EXPECT_TRUE(log().Lines().empty()) << "absent is not an error";
}

TEST_F(ConfigurationsTest, LoadsWorldsBetsAndBlockTemplatesFromTheAsset) {
    // The block names its own children by "ref", and its outgoing link lists the block itself by
    // "asset". Loading has to resolve that circle to one template and not start again on it. The
    // second layer leaves out its difficulty range to exercise the defaults.
    Write("templates/Blocks/Straight.json", R"({
        "name": "Straight",
        "components": [{"type": "EndlessBlock", "fields": {
            "links": [{"ref": "In"}, {"ref": "Out"}], "firstToken": {"ref": "T0"},
            "frequency": 3, "cacheSize": 2, "excludeFromRelax": true,
            "layers": [{"name": "Easy", "diffMin": 0, "diffMax": 40}, {"name": "Relax"}]}}],
        "children": [
            {"name": "In", "components": [{"type": "EndlessBlockLink"}]},
            {"name": "T0", "components": [{"type": "Mark", "fields": {"lengthOrRadius": 50, "width": 17}}]},
            {"name": "Out", "transform": {"position": [0, 0, 50]},
             "components": [{"type": "EndlessBlockLink", "fields": {"whiteList": [{"asset": "Blocks/Straight"}]}}]}
        ]})");
    // Enum values are written as numbers counted from 0, so 1 stands for WORLD_CHUNK_2. The second
    // world gives just a name, and the reward list has six entries where the default has five.
    Write("GameConfigs.json", R"({
        "bets": [{"title": "Sprint", "betPrice": 250, "distance": 2000, "playerCount": 2, "worldId": 1}],
        "worldInfo": [
            {"worldName": "City", "coinsNeededToUnlock": 0,
             "trackInfo": {"worldBlockID": 1,
                           "trackDataList": [{"trackStartID": 1, "startBlock": {"asset": "Blocks/Straight"},
                                              "endBlock": null,
                                              "blocks": [{"asset": "Blocks/Straight"}, null]}],
                           "stageConfiguration": [{"ambientIdList": [1, 0], "minDurationInMeters": 300,
                                                   "maxDurationInMeters": 400}]}},
            {"worldName": "Desert"}],
        "dailyRewardPrices": [100, 200, 300, 400, 500, 600]})");
    Configurations& config = Configurations::Instance();
    // Any logged line fails the test with its own text, which shows the loader's complaint
    // directly in the output.
    for (const auto& line : log().Lines()) ADD_FAILURE() << line.text;

    ASSERT_EQ(config.bets.size(), 1u);
    EXPECT_EQ(config.bets[0].title, "Sprint");
    EXPECT_EQ(config.bets[0].betPrice, 250);
    EXPECT_EQ(config.bets[0].distance, 2000);
    EXPECT_EQ(config.bets[0].playerCount, 2);
    EXPECT_EQ(config.bets[0].worldId, 1);
    // The loaded list replaces the five default zeros as a whole, length included.
    EXPECT_EQ(config.dailyRewardPrices, (std::vector<int32_t>{100, 200, 300, 400, 500, 600}));
    ASSERT_EQ(config.WorldCount(), 2);
    EXPECT_EQ(config.worldInfo[0].worldName, "City");
    EXPECT_EQ(config.worldInfo[0].coinsNeededToUnlock, 0);
    EXPECT_EQ(config.worldInfo[1].worldName, "Desert");
    EXPECT_EQ(config.worldInfo[1].coinsNeededToUnlock, 1000) << "fields left out keep their defaults";
    ExpectDefaultTrack(config.worldInfo[1].trackInfo);

    const Configurations::TrackData& track = config.worldInfo[0].trackInfo;
    EXPECT_EQ(track.worldBlockID, TrackID::WORLD_CHUNK_2);
    ASSERT_EQ(track.trackDataList.size(), 1u);
    const EndlessTrack::TrackData& ambient = track.trackDataList[0];
    EXPECT_EQ(ambient.trackStartID, TrackID::WORLD_CHUNK_2);
    ASSERT_EQ(ambient.blocks.size(), 2u);
    // A null in the JSON keeps its place as an unset slot, so the positions of the other blocks do
    // not shift.
    EXPECT_FALSE(ambient.blocks[1]);
    EndlessBlock* block = ambient.blocks[0].Get();
    ASSERT_NE(block, nullptr);
    // Both places name the same asset and must share one template object, not two copies.
    EXPECT_EQ(ambient.startBlock.Get(), block);
    EXPECT_FALSE(ambient.endBlock);
    EXPECT_TRUE(block->gameObject()->IsTemplate());
    // The file gives 3 for the frequency and 2 for the cache size.
    EXPECT_EQ(block->frequency, EndlessBlock::Frequency::High);
    EXPECT_EQ(block->cacheSize, EndlessBlock::CacheSize::Big);
    EXPECT_TRUE(block->excludeFromRelax);
    ASSERT_EQ(block->layers.size(), 2u);
    EXPECT_EQ(block->layers[0].diffMax, 40);
    // The file leaves diffMin out for this layer, so the layer's own default of 1 applies.
    EXPECT_EQ(block->layers[1].diffMin, 1);
    EXPECT_TRUE(block->layers[1].IsRelax());
    ASSERT_EQ(block->links.size(), 2u);
    // The circle closes here: the block reached through its own link is the very object that was
    // loaded.
    EXPECT_EQ(block->links[1]->whiteList.at(0).Get(), block);
    ASSERT_TRUE(block->firstToken);
    EXPECT_EQ(block->firstToken->lengthOrRadius, 50.0f);
    ASSERT_EQ(track.stageConfiguration.size(), 1u);
    EXPECT_EQ(track.stageConfiguration[0].ambientIdList, (std::vector<TrackID>{TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_1}));
    EXPECT_EQ(track.stageConfiguration[0].minDurationInMeters, 300.0f);
    // A stage given in the file starts from the bare stage defaults, so the omitted value is -1
    // and not the 2000 of a default world's stage.
    EXPECT_EQ(track.stageConfiguration[0].minSingleAmbientDurationInMeters, -1.0f);
}

TEST_F(ConfigurationsTest, BrokenAssetIsReportedWithFileAndPointerAndGivesAnEmptyConfiguration) {
    // Two separate mistakes, a string where an integer belongs and an unknown field. Both must be
    // reported, so loading may not stop at the first.
    Write("GameConfigs.json", R"({"worldInfo": [{"worldName": "City", "coinsNeededToUnlock": "free"}],
                                  "bets": [], "colour": 3,
                                  "dailyRewardPrices": [1, 2, 3, 4, 5]})");
    Configurations scratch;
    LoadResult result;
    EXPECT_FALSE(Configurations::LoadFrom("GameConfigs", scratch, result));
    EXPECT_TRUE(result.Contains("GameConfigs.json: /worldInfo/0/coinsNeededToUnlock: expected an integer"));
    EXPECT_TRUE(result.Contains("GameConfigs.json: /colour: unknown field 'colour' of Configurations"));

    Configurations& config = Configurations::Instance();
    EXPECT_TRUE(config.worldInfo.empty());
    // The five rewards in the file are valid, yet the result has zeros: one error discards the
    // whole file and no half-loaded values get through.
    EXPECT_EQ(config.dailyRewardPrices, (std::vector<int32_t>(5, 0)));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "GameConfigs.json: /worldInfo/0/coinsNeededToUnlock: expected an integer"));
}

TEST_F(ConfigurationsTest, AMissingBlockTemplateIsAnError) {
    Write("GameConfigs.json", R"({"worldInfo": [{"trackInfo": {"trackDataList": [{"blocks": [{"asset": "Nope"}]}]}}]})");
    Configurations scratch;
    LoadResult result;
    EXPECT_FALSE(Configurations::LoadFrom("GameConfigs", scratch, result));
    // Stops the test here if no error was recorded, because the next lines read the first one.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.errors[0].file, "GameConfigs.json");
    // The pointer leads to the exact list entry, with indexes counted from 0.
    EXPECT_EQ(result.errors[0].pointer, "/worldInfo/0/trackInfo/trackDataList/0/blocks/0");
}

TEST_F(ConfigurationsTest, AnotherAssetsFolderLoadsItsOwnConfiguration) {
    Write("GameConfigs.json", R"({"worldInfo": [{"worldName": "First"}]})");
    // This first call loads and keeps the configuration, which makes the Reload below necessary.
    EXPECT_EQ(Configurations::Instance().worldInfo.at(0).worldName, "First");
    {
        tracktest::TempAssets other("config-other");
        // Written directly, because Write would put the file into the fixture's own folder and not
        // this one.
        std::ofstream(other.Root() / "GameConfigs.json") << R"({"worldInfo": [{"worldName": "Second"}]})";
        Configurations::Reload();
        EXPECT_EQ(Configurations::Instance().worldInfo.at(0).worldName, "Second");
    }
    // No Reload is called here: the end of the inner folder's scope must by itself bring back the
    // first folder and drop the configuration loaded from the second.
    EXPECT_EQ(Configurations::Instance().worldInfo.at(0).worldName, "First");
}

}  // namespace configtest
