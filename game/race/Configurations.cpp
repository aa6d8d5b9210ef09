/*
 * Holds the worlds, bets and reward prices in one lazily loaded record and applies a world's look
 * to the scene. Instance reads the asset on first use and again after Reload or a change of the
 * asset root, falling back to built-in defaults on errors. World access goes through WorldCount,
 * which makes sure at least one world exists. New worlds fill their own track data, so a default
 * one already has a chunk and a stage.
 */
#include "game/race/Configurations.h"

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include "engine/content/AssetPaths.h"
#include "engine/core/Reflect.h"
#include "game/race/RecordAsset.h"

namespace game {

TR_REGISTER_NAMED(Configurations_WorldBetInfo, Configurations::WorldBetInfo, void, "Configurations.WorldBetInfo") {
    TR_FIELD(title);
    TR_FIELD(betPrice);
    TR_FIELD(distance);
    TR_FIELD(playerCount);
    TR_FIELD(worldId);
}

TR_REGISTER_NAMED(Configurations_TrackData, Configurations::TrackData, void, "Configurations.TrackData") {
    TR_FIELD(worldBlockID);
    TR_FIELD(trackDataList);
    TR_FIELD(stageConfiguration);
}

TR_REGISTER_NAMED(Configurations_SunInfo, Configurations::SunInfo, void, "Configurations.SunInfo") {
    TR_FIELD(color);
    TR_FIELD(intensity);
    TR_FIELD(euler);
}

TR_REGISTER_NAMED(Configurations_WorldInfo, Configurations::WorldInfo, void, "Configurations.WorldInfo") {
    TR_FIELD(worldName);
    TR_FIELD(coinsNeededToUnlock);
    TR_FIELD(worldIcon);
    TR_FIELD(skyboxMat);
    TR_FIELD(inGameMusic);
    TR_FIELD(trackInfo);
    TR_FIELD(renderSettings);
    TR_FIELD(sun);
}

TR_REGISTER_RECORD(Configurations) {
    TR_FIELD(bets);
    TR_FIELD(worldInfo);
    TR_FIELD(dailyRewardPrices);
}

namespace {

struct Held {
    std::unique_ptr<Configurations> config;
    // The asset root version the config was read under; a different current version makes it
    // stale.
    uint64_t rootVersion = 0;
};

// A local static is built on first call, so it is ready even during other static initialisation.
Held& HeldConfig() {
    static Held held;
    return held;
}

}  // namespace

Configurations::WorldInfo::WorldInfo() { FillDefaultValues(trackInfo); }

void Configurations::WorldInfo::ApplyLook() const {
    // Works on a copy, so putting in the world's skybox leaves the stored settings unchanged.
    engine::RenderSettingsData look = renderSettings;
    if (skyboxMat) look.skybox = skyboxMat;
    look.Apply();
    if (engine::Light* light = engine::RenderSettings::ResolveSun()) {
        light->color = sun.color;
        light->intensity = sun.intensity;
        light->transform()->SetRotation(engine::Quaternion::Euler(sun.euler));
    }
    // Runs last, once the skybox and sun carry this world's values.
    engine::RenderSettings::UpdateEnvironment();
}

// The reference lasts until Reload or the next Instance call after a root change, both of which
// destroy the held object; fetch it anew instead of storing it.
Configurations& Configurations::Instance() {
    Held& held = HeldConfig();
    if (!held.config || held.rootVersion != engine::AssetPaths::RootVersion()) {
        auto config = std::make_unique<Configurations>();
        engine::LoadResult result;
        // Reported errors discard a partly read record in favour of defaults. A false return
        // without errors is accepted quietly and keeps what config holds.
        if (!LoadFrom(ASSET_NAME, *config, result) && !result.ok()) {
            result.LogErrors();
            *config = Configurations();
        }
        held.config = std::move(config);
        // Stored after a failed load too, so the defaults stay and the read is not repeated on
        // every call.
        held.rootVersion = engine::AssetPaths::RootVersion();
    }
    return *held.config;
}

void Configurations::Reload() { HeldConfig().config.reset(); }

bool Configurations::LoadFrom(std::string_view assetName, Configurations& out, engine::LoadResult& result) {
    return ReadRecordAsset(assetName, out, result);
}

// Not a pure query: an empty list gains a default world, so the result is at least 1.
int Configurations::WorldCount() {
    if (worldInfo.empty()) worldInfo.emplace_back();
    return static_cast<int>(worldInfo.size());
}

void Configurations::SetWorldCount(int count) {
    // A count above the maximum is ignored entirely, not cut down to it. A smaller count than the
    // present one removes nothing.
    if (count > MAX_WORLDS) return;
    while (static_cast<int>(worldInfo.size()) < count) worldInfo.emplace_back();
}

void Configurations::RemoveAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= worldInfo.size()) return;
    // Later worlds move down by one, so indices and references to them held elsewhere no longer
    // match.
    worldInfo.erase(worldInfo.begin() + index);
}

Configurations::WorldInfo& Configurations::WorldAt(int index) {
    // Must come before the lookup: it guarantees that world 0, the fallback for a bad index,
    // exists.
    const int count = WorldCount();
    return worldInfo[static_cast<size_t>(index >= 0 && index < count ? index : 0)];
}

void Configurations::FillDefaultValues(TrackData& data) {
    // Starting from an empty record keeps a repeated call from adding a second block list and
    // stage.
    data = TrackData();
    data.worldBlockID = EndlessTrack::TrackID::WORLD_CHUNK_1;
    EndlessTrack::TrackData ambient;
    ambient.trackStartID = EndlessTrack::TrackID::WORLD_CHUNK_1;
    ambient.blocks.resize(1);
    data.trackDataList.push_back(std::move(ambient));
    TrackController::StageConfiguration stage;
    stage.ambientIdList = {EndlessTrack::TrackID::WORLD_CHUNK_1};
    stage.minDurationInMeters = 50000.0f;
    stage.maxDurationInMeters = 60000.0f;
    stage.minSingleAmbientDurationInMeters = 2000.0f;
    stage.maxSingleAmbientDurationInMeters = 3000.0f;
    data.stageConfiguration.push_back(std::move(stage));
}

}  // namespace game
