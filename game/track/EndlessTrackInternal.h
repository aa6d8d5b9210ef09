#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/render/StaticBatcher.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/track/EndlessBlock.h"

namespace game {

class EndlessPlayer;
class TrackBranch;

// Streams the endless road from one set of blocks: keeps instances of every block, chains them
// exit to entry ahead of the runner, appends their tokens to track branches and recycles the
// blocks the runner has left. EndlessTrack builds on it with ambients.
//
// Frame budget: once the caches are filled a frame makes no block instance and allocates
// nothing; nodes, branches and track branches are recycled, and a branch's token list is
// rebased before it grows past what lies on the road, so no cost grows with the distance driven.
class EndlessTrackInternal : public Singleton<EndlessTrackInternal> {
public:
    class BlockNode;
    class BlocksBranch;

    // A branch end that can grow: the next block attaches to exit lastBlockLinkIndex (0 = links[1])
    // of lastBlock, which is none before the branch's first block.
    struct OpenBranch {
        OpenBranch() = default;
        explicit OpenBranch(BlocksBranch* b) : branch(b) {}
        OpenBranch(BlocksBranch* b, EndlessBlock* last, int linkIndex)
            : branch(b), lastBlock(last), lastBlockLinkIndex(linkIndex) {}

        BlocksBranch* branch = nullptr;
        engine::Handle<EndlessBlock> lastBlock;
        int32_t lastBlockLinkIndex = 0;
    };

    EndlessTrackInternal();
    ~EndlessTrackInternal() override;

    // The oldest live branch; none before a run.
    BlocksBranch* FirstBranch() const { return branches.empty() ? nullptr : branches.front(); }

    void Start() override;
    void Update() override;

    virtual void OnStartGame();
    virtual void OnGameover();
    // Re-arms the timers from the runner's position.
    void OnTutorialEnd();

    // Puts newBlock after the exit nextLinkIndex of prevBlock (at the origin without one), picks
    // its layer and appends its tokens to activeBranch. Returns the branches of a fork's exits.
    virtual EndlessBlock::BranchList* PlaceBlock(OpenBranch& ob, TrackBranch* activeBranch,
                                                 engine::GameObject* prevBlock, engine::GameObject* newBlock,
                                                 int nextLinkIndex = 0);
    // -1 when no block passes the tests.
    virtual int GetRandomBlockId(int openBranchIndex, int nextLinkIndex);

    void PushBlock(int openBranchIndex, int nextLinkIndex);
    // Removes the branch's oldest block; true when that was its last one and the branch is gone.
    bool PopBlock(BlocksBranch* br);
    void ClearUnlinkedBranches();
    // A free instance of the block, taken from its cache, which grows by one when all are in use.
    engine::GameObject* GetFreeBlock(int id);
    engine::GameObject* CreateInstanceForCache(EndlessBlock* block, int lightmapOffset);
    static std::list<int32_t> Shuffle(const std::list<int32_t>& ids);
    int FindOpenBranchIndex(const BlocksBranch* br) const;
    void initCache();
    virtual void InitializeBlock(EndlessBlock* /*block*/) {}

    // relaxRailsLength > 0 or voidRailsLength > 0.
    bool IsRelaxMode() const { return relaxRailsLength > 0.0f || voidRailsLength > 0.0f; }
    // The generator of the shuffle, shared by every streamer; seeded from the clock on first use.
    static engine::RandomStream& Rng();
    static void SeedRng(uint32_t seed);

    // Instances made since the streamer woke, over all caches (for tests and benchmarks).
    int64_t InstancesMade() const { return _instancesMade; }

    std::vector<engine::Handle<EndlessBlock>> blocks;  // index = block id
    int32_t randomSetSize = 5;
    engine::Handle<EndlessPlayer> controller;
    float minDistance = 25.0f;        // m: push when the runner is this close to a branch's end
    float distForDeletion = 10.0f;    // m: remove a block once the runner is this far past it
    float relaxDeltaTimeMin = 35.0f;  // s
    float relaxDeltaTimeMax = 45.0f;  // s
    float relaxLengthRatio = 3.0f;    // authored, unused
    float noRelaxAfterMeters = 2000.0f;
    bool gameStarted = false;
    // Not registered: the streamer's block graph and caches, built while it streams; a copy
    // builds its own.
    std::vector<std::vector<engine::Handle<engine::GameObject>>> blocksCache;  // per block id
    std::vector<BlocksBranch*> branches;  // [0] is the oldest
    std::vector<OpenBranch> openBranches;
    std::list<int32_t> blockIdsLRU;  // least recently used first
    float nextEnvChange = 0.0f;      // track position (m); set, not read
    float nextRelaxTime = -1.0f;     // master time (s); <= 0 means none
    float relaxRailsLength = -1.0f;  // m left of the relax stretch; <= 0 means none
    float startRunningTime = -1.0f;  // master time (s) at run start
    float voidRailsLength = -1.0f;   // m left of a stretch without any layer; <= 0 means none

protected:
    // Hooks for the variant with ambients.
    virtual bool IsInCurrentAmbient(int /*id*/) const { return true; }
    virtual int LightmapOffset(int /*id*/) const { return 0; }
    virtual engine::GameObject* TakeFirstBlock(int id) { return GetFreeBlock(id); }
    virtual engine::GameObject* TakeNextBlock(int id) { return GetFreeBlock(id); }
    virtual void ReleaseExtraInstances() {}

    engine::GameObject* TakeFromCache(int id, bool logNewInstance);
    // Steps of every frame: removal behind the runner, abandoned branches, growth ahead.
    void StreamStep();
    void RelaxTimer();
    static void ReleaseInstance(engine::GameObject* instance);
    void FindController();
    float MasterTime() const;

private:
    BlockNode* AcquireNode(engine::GameObject* block);
    void ReleaseNode(BlockNode* node);
    BlocksBranch* AcquireBranch();
    void ReleaseBranch(BlocksBranch* br);
    void ReleaseHeld(bool all);
    void ReleaseTrack();
    std::shared_ptr<TrackBranch> TakeTrackBranch();
    void RebaseIfLong(BlocksBranch* br);

    std::vector<std::unique_ptr<BlockNode>> _nodeStore;
    std::vector<BlockNode*> _freeNodes;
    std::vector<std::unique_ptr<BlocksBranch>> _branchStore;
    std::vector<BlocksBranch*> _freeBranches;
    // Released while the runner still points at them; freed once it has moved on.
    std::vector<BlockNode*> _heldNodes;
    std::vector<BlocksBranch*> _heldBranches;
    EndlessBlock::BranchList _spareTrackBranches;
    std::vector<std::list<int32_t>::iterator> _candidates;
    // The scenery meshes combined for the first copy of each block, shared by its later copies.
    std::unordered_map<const engine::GameObject*, engine::StaticBatcher::Batches> _staticBatches;
    int64_t _staticBatchesMade = 0;
    int64_t _instancesMade = 0;
    bool _cacheReady = false;
    bool _warnedNoBlock = false;
};

}  // namespace game
