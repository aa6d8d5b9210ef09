#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/LoadResult.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettingsData.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/EndlessTrack.h"
#include "game/track/TrackController.h"

namespace game {

// The configuration asset "GameConfigs": the worlds with their track setup, the multi-mode bets
// and the daily-reward prices. Loaded once, on first use, and only read at run time.
//
// assets/GameConfigs.json holds the fields below by name; blocks are templates named with
// {"asset": "<template name>"}, the sky a material asset, icon and music any asset for now:
//   {"bets": [{"title": "...", "betPrice": 100, "distance": 1000, "playerCount": 2, "worldId": 0}],
//    "worldInfo": [{"worldName": "City", "coinsNeededToUnlock": 0, "skyboxMat": {"asset": "..."},
//                   "trackInfo": {"worldBlockID": 0,
//                                 "trackDataList": [{"trackStartID": 0, "startBlock": null,
//                                                    "endBlock": null, "blocks": [{"asset": "..."}]}],
//                                 "stageConfiguration": [{"ambientIdList": [0], ...}]}}],
//    "dailyRewardPrices": [100, 200, 300, 400, 500]}
class Configurations {
public:
    static constexpr int MAX_WORLDS = 10;
    static constexpr std::string_view ASSET_NAME = "GameConfigs";

    struct WorldBetInfo {
        std::string title;
        int32_t betPrice = 0;
        int32_t distance = 0;  // m, the race length
        int32_t playerCount = 0;
        int32_t worldId = 0;
    };
    struct TrackData {
        EndlessTrack::TrackID worldBlockID = EndlessTrack::TrackID::WORLD_CHUNK_1;
        std::vector<EndlessTrack::TrackData> trackDataList;
        std::vector<TrackController::StageConfiguration> stageConfiguration;
    };
    // The world's sun: the directional light of the environment takes these when the world loads.
    struct SunInfo {
        engine::Color color = engine::Color::white();
        float intensity = 1.0f;
        engine::Vector3 euler{50.0f, 30.0f, 0.0f};  // degrees
    };

    struct WorldInfo {
        WorldInfo();
        std::string worldName = "New World ";
        int32_t coinsNeededToUnlock = 1000;
        // Any asset until pictures and clips have engine types of their own.
        engine::Handle<engine::Object> worldIcon;
        engine::Handle<engine::Material> skyboxMat;
        engine::Handle<engine::Object> inGameMusic;
        TrackData trackInfo;
        // Ambient light and fog of the world; its sky is `skyboxMat`.
        engine::RenderSettingsData renderSettings;
        SunInfo sun;
        // Makes this world's sky, ambient light, fog and sun the scene's.
        void ApplyLook() const;
    };

    // Loaded from "GameConfigs" on first use, and again after the assets folder changes; an
    // absent asset gives an empty configuration, a broken one logs its errors and gives one too.
    static Configurations& Instance();
    // Forgets the loaded configuration; the next Instance() loads it again.
    static void Reload();
    // Reads a configuration asset into `out`. False with the errors in `result` when it is
    // broken; false with no errors when there is no such asset.
    static bool LoadFrom(std::string_view assetName, Configurations& out, engine::LoadResult& result);

    // Never 0: an empty list first gets one default world.
    int WorldCount();
    // Ignored above MAX_WORLDS; only ever appends default worlds.
    void SetWorldCount(int count);
    void RemoveAtIndex(int index);
    // World `index`, or world 0 when there is no such world (one is added to an empty list).
    WorldInfo& WorldAt(int index);
    static void FillDefaultValues(TrackData& data);

    std::vector<WorldBetInfo> bets;
    std::vector<WorldInfo> worldInfo;
    std::vector<int32_t> dailyRewardPrices = std::vector<int32_t>(5, 0);
};

}  // namespace game
