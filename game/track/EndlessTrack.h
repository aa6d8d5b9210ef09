#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessTrackInternal.h"
#include "game/track/TrackController.h"
#include "game/track/TrackID.h"

namespace game {

// The streamer of a world: the blocks of every ambient of the current world's track data, the
// ambient's opening and closing blocks inserted when the ambient changes, relax stretches on a
// timer and the turning sky. It sits on the world's environment object with its TrackController.
class EndlessTrack : public EndlessTrackInternal {
public:
    using TrackID = track_detail::TrackID;

    // One ambient's content, authored in the configuration asset.
    struct TrackData {
        TrackID trackStartID = TrackID::WORLD_CHUNK_1;
        engine::Handle<EndlessBlock> startBlock;  // opening block, may be none
        engine::Handle<EndlessBlock> endBlock;    // closing block, may be none
        std::vector<engine::Handle<EndlessBlock>> blocks;
    };
    // The block ids of one ambient.
    struct MinMaxIndexes {
        int32_t minIndex = 0;
        int32_t maxIndex = 0;
    };
    struct BlockData {
        BlockData() = default;
        BlockData(TrackID id, int32_t lmOffset) : ambient(id), lightmapserializedObjectffset(lmOffset) {}
        TrackID ambient = TrackID::WORLD_CHUNK_1;
        int32_t lightmapserializedObjectffset = 0;  // added to the lightmap index of the instances' renderers
    };

    // Found by the scene search on first use, like the other managers that run their own waking.
    static EndlessTrack* Instance();

    // 1..4 stay, 5 and 6 become 1 and 2; above 6, 12 is taken off first.
    static int Fold(int v);

    void Awake() override;
    void Update() override;
    void OnStartGame() override;
    void OnGameover() override;
    void ChangeAmbient(TrackID next);
    // An instance taken for a change but never placed goes back to its cache.
    static void ReleasePending(engine::GameObject* instance);
    // Destroys every instance: the level is about to go.
    void DestroyAllFromScene();
    void SetupAmbientIndex();

    using EndlessTrackInternal::GetFreeBlock;
    engine::GameObject* GetFreeBlock(int id, bool updateFirstAmbientBlock);
    engine::GameObject* GetAmbientFirstBlock(int id, bool startGame);
    engine::GameObject* GetAmbientLastBlock();
    void CopyValuesFromAssetFile();

    TrackController* Controller() const { return _trackController.Get(); }
    bool HasAmbient(int index) const { return index >= 0 && static_cast<size_t>(index) < worldBlockList.size(); }

    std::vector<TrackData> worldBlockList;  // one entry per ambient
    TrackID worldBlockID = TrackID::WORLD_CHUNK_1;
    std::vector<TrackController::StageConfiguration> stageConfiguration;
    std::vector<BlockData> blocksData;  // parallel to blocks
    engine::Handle<engine::GameObject> firstblock;  // opening block of the new ambient, prepared
    engine::Handle<engine::GameObject> lastblock;   // closing block of the old ambient, waiting
    // Not registered: caches built while it streams (a copy builds its own).
    std::vector<engine::Handle<engine::GameObject>> firstAmbientBlocksCache;  // per ambient
    std::vector<BlockData> firstAmbientBlocksData;
    std::vector<engine::Handle<engine::GameObject>> lastAmbientBlocksCache;  // per ambient
    std::vector<BlockData> lastAmbientBlocksData;
    bool ambientJustChanged = false;
    bool spawnFirstAmbientBlock = false;
    std::vector<MinMaxIndexes> ambientsBlockListIndexes;  // per ambient

protected:
    bool IsInCurrentAmbient(int id) const override;
    int LightmapOffset(int id) const override;
    engine::GameObject* TakeFirstBlock(int id) override { return GetAmbientFirstBlock(id, true); }
    engine::GameObject* TakeNextBlock(int id) override { return GetFreeBlock(id, true); }
    void ReleaseExtraInstances() override;

private:
    int AmbientIndex() const { return static_cast<int>(worldBlockID); }
    void InitAmbientCaches();

    engine::Handle<TrackController> _trackController;
};

}  // namespace game
