/*
 * Drives a road of pooled blocks ahead of a runner and takes it away behind. Each block's
 * instances are cloned once into a cache, and a run opens with one branch and two pushed blocks.
 * From then on a stream step removes at most one block from the oldest branch, drops branches the
 * runner has left, and pushes a block onto each open branch whose end is near. A push draws an id
 * from a least-recently-used list, takes an instance, wraps it in a node, and lets placement set
 * its position, layer and tokens. Nodes, branches and token lists circulate through free lists,
 * and records the runner still points at are held back until it moves on. The cache must be filled
 * before the first push.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/EndlessTrackInternal.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/foundation/Matrix4x4G.h"
#include "game/foundation/TimeManager.h"
#include "game/track/BlockEligibility.h"
#include "game/track/BlockNode.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

TR_REGISTER_TYPE(EndlessTrackInternal, MonoBehaviour) {
    EndlessTrackInternal::DescribeSingleton(t);
    TR_FIELD(blocks);
    TR_FIELD(randomSetSize);
    TR_FIELD(controller);
    TR_FIELD(minDistance);
    TR_FIELD(distForDeletion);
    TR_FIELD(relaxDeltaTimeMin);
    TR_FIELD(relaxDeltaTimeMax);
    TR_FIELD(relaxLengthRatio);
    TR_FIELD(noRelaxAfterMeters);
    TR_STATE(gameStarted);
    t.Handler<&EndlessTrackInternal::OnStartGame>(msg::OnStartGame);
    t.Handler<&EndlessTrackInternal::OnGameover>(msg::OnGameover);
}

namespace {

// Lets the move and pop broadcasts go to blocks that have no handler for them.
constexpr auto NO_RECEIVER_NEEDED = SendMessageOptions::DontRequireReceiver;

// A branch's token list is rebased once it holds this many tokens and at least half of them
// belong to blocks already removed.
constexpr int REBASE_MIN_TOKENS = 64;

}  // namespace

// The streamer's bookkeeping gets its room up front: the road keeps a few dozen blocks alive,
// and nothing of it may grow while a race streams.
EndlessTrackInternal::EndlessTrackInternal() {
    // The pointer lists get room for twice the nodes made here, so another 48 can be added before
    // they reallocate. The nodes are owned through unique_ptr, so the raw pointers held by the
    // free list, the branches and the runner stay valid even if the store does grow.
    constexpr size_t NODES = 48;
    constexpr size_t OBJECTS_PER_BLOCK = 32;
    _nodeStore.reserve(2 * NODES);
    _freeNodes.reserve(2 * NODES);
    _heldNodes.reserve(NODES);
    for (size_t i = 0; i < NODES; ++i) {
        _nodeStore.push_back(std::make_unique<BlockNode>());
        _nodeStore.back()->objects.reserve(OBJECTS_PER_BLOCK);
        _freeNodes.push_back(_nodeStore.back().get());
    }
    _spareTrackBranches.reserve(8);
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<TrackBranch> branch = TrackBranch::Create();
        branch->Reserve(4 * REBASE_MIN_TOKENS);
        _spareTrackBranches.push_back(std::move(branch));
    }
}
EndlessTrackInternal::~EndlessTrackInternal() = default;

// One generator is created on first use, and the added 1 gives a seed of 1 when the clock reads
// zero. Only the shuffle draws from it here; the choice of block, layer and relax time uses
// Random, so seeding this one fixes the shuffled order and nothing else.
RandomStream& EndlessTrackInternal::Rng() {
    static RandomStream rng(static_cast<uint32_t>(Time::realtimeAsDouble() * 1000.0) + 1u);
    return rng;
}

void EndlessTrackInternal::SeedRng(uint32_t seed) { Rng().Seed(seed); }

void EndlessTrackInternal::Start() {
    // The start message may arrive before Start and fill the cache itself; filling it again would
    // drop the handles to the instances already made.
    if (_cacheReady) return;
    FindController();
    initCache();
}

void EndlessTrackInternal::Update() {
    if (!gameStarted) return;
    StreamStep();
}

// Without an object tagged Player the handle stays as it was, and OnStartGame tries again if it is
// still empty.
void EndlessTrackInternal::FindController() {
    if (GameObject* player = GameObject::FindWithTag("Player")) controller = player->GetComponent<EndlessPlayer>();
}

// Run and relax times are both taken from this clock, so they can be compared with each other.
// Plain engine time steps in when there is no master source.
float EndlessTrackInternal::MasterTime() const {
    TimeSource* master = TimeManager::Master();
    return master ? master->TotalTime() : Time::time();
}

// ---- caches -------------------------------------------------------------------------------

void EndlessTrackInternal::initCache() {
    // The cache runs parallel to blocks. An empty block entry keeps an empty slot, so that an id
    // remains an index into both.
    blocksCache.assign(blocks.size(), {});
    std::list<int32_t> ids;
    for (size_t k = 0; k < blocks.size(); ++k) {
        EndlessBlock* block = blocks[k].Get();
        if (!block) continue;
        block->id = static_cast<int32_t>(k);
        // A block appears in the draw list 2 * frequency + 1 times: frequency 0 gives one entry, 2
        // gives five. A higher frequency therefore brings it to the front of the list more often,
        // and 0 does not exclude it.
        const int entries = 2 * static_cast<int>(block->frequency) + 1;
        for (int e = 0; e < entries; ++e) ids.push_back(block->id);
        // One instance more than cacheSize, so even a size of 0 leaves one ready to use.
        const int instances = static_cast<int>(block->cacheSize) + 1;
        for (int i = 0; i < instances; ++i)
            blocksCache[k].emplace_back(CreateInstanceForCache(block, LightmapOffset(static_cast<int>(k))));
    }
    if (_staticBatchesMade > 0) Log::Info(fmt::format("Static scenery: {} combined meshes drawn", _staticBatchesMade));
    blockIdsLRU = Shuffle(ids);
    // GetRandomBlockId collects at most randomSetSize candidates, so this room lasts as long as
    // that value is not raised later.
    _candidates.reserve(static_cast<size_t>(std::max(randomSetSize, 1)));
    _cacheReady = true;
}

// Makes an inactive, unused copy of the block; the caller has to store it in a cache, because
// nothing here keeps a handle to it. Returns null without a block or a running engine.
GameObject* EndlessTrackInternal::CreateInstanceForCache(EndlessBlock* block, int lightmapOffset) {
    if (!block || !Runtime::Exists()) return nullptr;
    GameObject* clone = Runtime::Current().Instantiate(*block->gameObject());
    ++_instancesMade;
    if (EndlessBlock* b = clone->GetComponent<EndlessBlock>()) {
        b->used = false;
        b->toDelete = false;
        b->id = block->id;
    }
    std::vector<Renderer*> renderers;
    clone->GetComponentsInChildren(renderers, true);
    for (Renderer* r : renderers)
        if (r->lightmapIndex <= 253) r->lightmapIndex += lightmapOffset;
    // The combined meshes are looked up by the source block's object, not by the clone, which is
    // what lets later clones of the same block find them.
    if (engine::StaticBatcher::Enabled())
        _staticBatchesMade += engine::StaticBatcher::Combine(*clone, _staticBatches[block->gameObject()]).batches;
    clone->SetActive(false);
    return clone;
}

std::list<int32_t> EndlessTrackInternal::Shuffle(const std::list<int32_t>& ids) {
    struct Keyed {
        int key;
        int32_t id;
    };
    // Each id gets a random key and the list is sorted by it. Equal keys keep their input order
    // because the sort is stable: ids 0, 1, 2 with keys 9, 4, 9 come out as 1, 0, 2.
    std::vector<Keyed> keyed;
    keyed.reserve(ids.size());
    for (int32_t id : ids) keyed.push_back({Rng().Range(0, 256), id});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::list<int32_t> out;
    for (const Keyed& k : keyed) out.push_back(k.id);
    return out;
}

GameObject* EndlessTrackInternal::GetFreeBlock(int id) { return TakeFromCache(id, true); }

// Hands out the first instance not marked used, already marked and switched on. When all are taken
// it clones one more and keeps it in the cache for later. Null means an id out of range, an empty
// block entry or a failed clone. A reused instance still stands where it last stood until
// PlaceBlock moves it.
GameObject* EndlessTrackInternal::TakeFromCache(int id, bool logNewInstance) {
    if (id < 0 || static_cast<size_t>(id) >= blocksCache.size()) return nullptr;
    auto& cache = blocksCache[static_cast<size_t>(id)];
    for (const auto& h : cache) {
        GameObject* go = h.Get();
        EndlessBlock* b = go ? go->GetComponent<EndlessBlock>() : nullptr;
        if (b && !b->used) {
            b->used = true;
            go->SetActive(true);
            return go;
        }
    }
    EndlessBlock* tpl = blocks[static_cast<size_t>(id)].Get();
    if (!tpl) return nullptr;
    if (logNewInstance) Log::Info(fmt::format("New block #{}", id));
    GameObject* go = CreateInstanceForCache(tpl, LightmapOffset(id));
    if (!go) return nullptr;
    // Without this mark the next request for the same id would hand out the same instance again.
    if (EndlessBlock* b = go->GetComponent<EndlessBlock>()) b->used = true;
    go->transform()->SetPosition(Vector3::zero());
    go->SetActive(true);
    cache.emplace_back(go);
    return go;
}

// The broadcast goes out before the object is switched off, while its components are still active.
// A game over passes every cached instance through here, including those already free, so
// OnPopFromTrack handlers must tolerate a call for a block that is not on the road.
void EndlessTrackInternal::ReleaseInstance(GameObject* instance) {
    if (!instance) return;
    if (EndlessBlock* b = instance->GetComponent<EndlessBlock>()) b->used = false;
    instance->BroadcastMessage(msg::OnPopFromTrack, {}, NO_RECEIVER_NEEDED);
    instance->SetActive(false);
}

// ---- a run --------------------------------------------------------------------------------

void EndlessTrackInternal::OnStartGame() {
    if (!_cacheReady) initCache();
    if (!controller) FindController();
    if (gameStarted) {
        // Started again without a game over: the previous road goes first.
        for (auto it = blocksCache.rbegin(); it != blocksCache.rend(); ++it)
            for (const auto& h : *it) ReleaseInstance(h.Get());
        ReleaseExtraInstances();
    }
    // ReleaseTrack recycles the records only and does not touch the instances, so those have to be
    // given back before it.
    ReleaseTrack();
    gameStarted = true;
    _warnedNoBlock = false;
    BlocksBranch* first = AcquireBranch();
    first->trackBranch = TakeTrackBranch();
    branches.push_back(first);
    openBranches.emplace_back(first);
    // The first push fills the empty branch at the origin and the second attaches to that block.
    // StreamStep ignores an open branch that has no last block, so the road could not begin
    // without this first push.
    PushBlock(0, 0);
    PushBlock(0, 0);
    nextEnvChange = static_cast<float>(Random::Range(29, 51) * 10);
    startRunningTime = MasterTime();
    nextRelaxTime = startRunningTime + Random::Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
    // Comes last because the runner is handed the branch it will run on, which by now has its
    // blocks.
    if (EndlessPlayer* runner = controller.Get()) runner->StartRunning(branches.front());
}

void EndlessTrackInternal::OnGameover() {
    // The runner is stopped before anything is taken away: ReleaseTrack recycles nodes and
    // branches even if the runner still points at them.
    if (EndlessPlayer* runner = controller.Get()) runner->EndRunning();
    for (auto it = blocksCache.rbegin(); it != blocksCache.rend(); ++it)
        for (const auto& h : *it) ReleaseInstance(h.Get());
    ReleaseExtraInstances();
    ReleaseTrack();
    // With these at -1, IsRelaxMode is false and RelaxTimer returns early until the next run arms
    // the time again.
    nextRelaxTime = relaxRailsLength = voidRailsLength = -1.0f;
    gameStarted = false;
}

void EndlessTrackInternal::OnTutorialEnd() {
    const EndlessPlayer* runner = controller.Get();
    nextEnvChange = (runner ? runner->trackPos : 0.0f) + static_cast<float>(Random::Range(29, 51) * 10);
    startRunningTime = MasterTime();
    // The wait for a relax stretch begins anew here, so time spent before this call does not count
    // towards it.
    nextRelaxTime = startRunningTime + Random::Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
}

void EndlessTrackInternal::StreamStep() {
    EndlessPlayer* runner = controller.Get();
    if (!runner) return;
    // Runs first, so that records the runner has left since the last step are back in the free
    // lists before this step needs any.
    ReleaseHeld(false);
    const float pos = runner->trackPos;
    if (BlocksBranch* first = FirstBranch(); first && first->head) {
        EndlessBlock* b = first->head->component.Get();
        // With distForDeletion at 10, a block ending at 200 m is marked once the runner is past
        // 210 m. A block marked elsewhere goes without the distance test, and so does a node whose
        // component is gone.
        if (b && !b->toDelete && pos > b->GetMaxEndTrackPosition() + distForDeletion) b->toDelete = true;
        if (!b || b->toDelete) PopBlock(first);
    }
    // Follows the removal above because popping a branch's last block unlinks its children, which
    // may make them ready to be cleared in this same step.
    ClearUnlinkedBranches();
    // Going backwards matters because a push that places a fork erases entry i and appends the new
    // exits at the end. The lower entries keep their indices, and the new exits wait for the next
    // step.
    for (int i = static_cast<int>(openBranches.size()) - 1; i >= 0; --i) {
        if (static_cast<size_t>(i) >= openBranches.size()) continue;
        const OpenBranch& ob = openBranches[static_cast<size_t>(i)];
        const EndlessBlock* last = ob.lastBlock.Get();
        // With minDistance at 25, a branch ending at 300 m grows once the runner is past 275 m.
        // Each entry gets one block per step, so a larger gap closes over several steps.
        if (last && pos > last->GetMaxEndTrackPosition() - minDistance) PushBlock(i, ob.lastBlockLinkIndex);
    }
}

void EndlessTrackInternal::RelaxTimer() {
    const EndlessPlayer* runner = controller.Get();
    if (!runner) return;
    // No stretch starts once the runner has covered noRelaxAfterMeters, while no time is armed, or
    // while a stretch without layers is counting down.
    if (runner->sessionMeters >= noRelaxAfterMeters || nextRelaxTime <= 0.0f || voidRailsLength >= 0.0f) return;
    const float now = MasterTime();
    if (now >= nextRelaxTime) {
        // Opens a stretch of 100 m, which PlaceBlock uses up block by block. The next time is set
        // straight away, counted from now rather than from the end of the stretch.
        relaxRailsLength = 100.0f;
        nextRelaxTime = now + Random::Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
    }
}

// ---- choosing and placing -----------------------------------------------------------------

int EndlessTrackInternal::GetRandomBlockId(int openBranchIndex, int nextLinkIndex) {
    // Walks the ids from the least recently used, keeps the first randomSetSize that pass the
    // ambient and follow-up tests, and picks one of them. Taking candidates from the front keeps
    // recent blocks from returning while enough others qualify.
    const EndlessPlayer* runner = controller.Get();
    const int difficulty = runner ? runner->GetDifficultyValue() : 0;
    const EndlessBlockLink* link = nullptr;
    if (openBranchIndex >= 0 && static_cast<size_t>(openBranchIndex) < openBranches.size()) {
        const EndlessBlock* last = openBranches[static_cast<size_t>(openBranchIndex)].lastBlock.Get();
        // links[0] is the entry, so exit n is links[n + 1]. A branch without a last block leaves
        // the link null.
        const size_t exit = static_cast<size_t>(nextLinkIndex) + 1;
        if (last && nextLinkIndex >= 0 && exit < last->links.size()) link = last->links[exit].Get();
    }
    const bool relax = IsRelaxMode();
    const int setSize = std::max(randomSetSize, 0);
    _candidates.clear();
    for (auto it = blockIdsLRU.begin(); it != blockIdsLRU.end() && static_cast<int>(_candidates.size()) < setSize;
         ++it) {
        const int id = *it;
        const EndlessBlock* b = id >= 0 && static_cast<size_t>(id) < blocks.size() ? blocks[static_cast<size_t>(id)].Get()
                                                                                     : nullptr;
        if (!b) continue;
        if (!IsInCurrentAmbient(id) || !BlockMayFollow(*b, id, difficulty, relax, link)) continue;
        _candidates.push_back(it);
    }
    if (_candidates.empty()) return -1;
    // Slots fill from 0, so the first filled slot from r on, wrapping, is r or else slot 0.
    const int r = Random::Range(0, setSize);
    // With a set size of 5 and only two candidates, r = 1 picks slot 1, while 0, 2, 3 and 4 all
    // give slot 0, so the least recently used block is favoured when few qualify.
    const auto chosen = r < static_cast<int>(_candidates.size()) ? _candidates[static_cast<size_t>(r)] : _candidates[0];
    const int id = *chosen;
    // Moves just this one entry to the back without allocating. Other entries of the same id keep
    // their places, so a frequent block can come round again soon.
    blockIdsLRU.splice(blockIdsLRU.end(), blockIdsLRU, chosen);
    return id;
}

void EndlessTrackInternal::PushBlock(int openBranchIndex, int nextLinkIndex) {
    if (openBranchIndex < 0 || static_cast<size_t>(openBranchIndex) >= openBranches.size()) return;
    const int id = GetRandomBlockId(openBranchIndex, nextLinkIndex);
    // The branch stays open, so StreamStep tries it again on later steps if it has a last block.
    // The warning is given once per run to keep those retries from filling the log.
    if (id < 0) {
        if (!_warnedNoBlock) Log::Warning(fmt::format("No block may follow on open branch #{}", openBranchIndex));
        _warnedNoBlock = true;
        return;
    }
    // Points into openBranches and is valid only until the fork code below erases or appends
    // entries.
    OpenBranch* ob = &openBranches[static_cast<size_t>(openBranchIndex)];
    BlocksBranch* br = ob->branch;
    if (!br) return;

    if (!br->head) {
        GameObject* obj = TakeFirstBlock(id);
        if (!obj) return;
        BlockNode* node = AcquireNode(obj);
        br->head = br->tail = node;
        // A branch without a parent starts at the origin. An exit's branch starts at the fork,
        // which is the last block of its parent, and LinkIndexOf tells which exit it belongs to.
        if (!br->prev) {
            PlaceBlock(*ob, br->trackBranch.get(), nullptr, obj, 0);
        } else {
            GameObject* forkObject = br->prev->tail ? br->prev->tail->block.Get() : nullptr;
            PlaceBlock(*ob, br->trackBranch.get(), forkObject, obj, br->prev->LinkIndexOf(br));
        }
        ob->lastBlock = node->component;
        ob->lastBlockLinkIndex = 0;
        return;
    }

    // Must come before the token list is handed to PlaceBlock, since a rebase replaces
    // br->trackBranch.
    RebaseIfLong(br);
    GameObject* obj = TakeNextBlock(id);
    if (!obj) return;
    BlockNode* node = AcquireNode(obj);
    BlockNode* oldTail = br->tail;
    node->prev = oldTail;
    oldTail->next = node;
    br->tail = node;
    EndlessBlock::BranchList* newBranches = PlaceBlock(*ob, br->trackBranch.get(), oldTail->block.Get(), obj, 0);
    ob->lastBlock = node->component;
    ob->lastBlockLinkIndex = 0;

    // A fork is judged by the block actually placed, which differs from the chosen one when an
    // ambient block took its turn.
    EndlessBlock* placed = node->component.Get();
    if (!placed || placed->ExitCount() < 2 || !newBranches || newBranches->empty()) return;
    const int exits = placed->ExitCount();
    // A forked branch stops growing; its exits take its place as open ends. After this line ob no
    // longer refers to this branch.
    openBranches.erase(openBranches.begin() + openBranchIndex);
    br->links.assign(static_cast<size_t>(exits), nullptr);
    for (size_t j = 0; j < newBranches->size(); ++j) {
        std::shared_ptr<TrackBranch> exitBranch = std::move((*newBranches)[j]);
        // An exit path is matched to a link by its first mark, not by its position in the list. If
        // that mark belongs to links[2], k becomes 1. A path without a first mark matches no link.
        const Mark* first = (*exitBranch)[0];
        int k = -1;
        for (int e = 0; e < exits && first; ++e) {
            const EndlessBlockLink* link = placed->links[static_cast<size_t>(e) + 1].Get();
            if (link && link->firstBranchToken.Get() == first) {
                k = e;
                break;
            }
        }
        if (k < 0) {
            // An exit path that no link claims has nowhere to lead.
            exitBranch->Clear();
            _spareTrackBranches.push_back(std::move(exitBranch));
            continue;
        }
        BlocksBranch* child = AcquireBranch();
        child->prev = br;
        child->trackBranch = std::move(exitBranch);
        br->links[static_cast<size_t>(k)] = child;
        placed->links[static_cast<size_t>(k) + 1]->branch = child;
        Log::Info(fmt::format("Link #{} got branch #{}", k, j));
        // The child has no block yet, so the fork stands in as its last block. That gives
        // StreamStep an end position to measure and GetRandomBlockId the exit link to match.
        openBranches.emplace_back(child, placed, k);
        branches.push_back(child);
    }
    newBranches->clear();
}

EndlessBlock::BranchList* EndlessTrackInternal::PlaceBlock(OpenBranch& /*ob*/, TrackBranch* activeBranch,
                                                           GameObject* prevBlock, GameObject* newBlock,
                                                           int nextLinkIndex) {
    EndlessBlock* nb = newBlock ? newBlock->GetComponent<EndlessBlock>() : nullptr;
    if (!nb) return nullptr;
    const EndlessBlock* pb = prevBlock ? prevBlock->GetComponent<EndlessBlock>() : nullptr;
    // Needed only to measure how much of a relax stretch this block uses up; the world position
    // comes from the links below.
    const float startPos = pb ? pb->GetEndTrackPosition(nextLinkIndex) : 0.0f;
    const size_t exitIndex = static_cast<size_t>(nextLinkIndex) + 1;
    const EndlessBlockLink* exit = pb && nextLinkIndex >= 0 && exitIndex < pb->links.size() ? pb->links[exitIndex].Get()
                                                                                           : nullptr;

    // The new block's entry link lands on the previous block's exit link; blocks are only moved,
    // never turned.
    Vector3G position = Vector3G::zero();
    if (exit) {
        // The block's position is the translation of the exit's world matrix times the inverse of
        // the entry link's local one. With no rotation, an exit at z = 100 and an entry at z = -20
        // inside the block put the block at z = 120. The entry's local pose is taken as its pose
        // within the block, so that link has to sit directly under the block's root.
        const Matrix4x4G exitWorld(exit->transform()->localToWorldMatrix());
        Matrix4x4G entry;
        if (const EndlessBlockLink* in = nb->links.empty() ? nullptr : nb->links[0].Get()) {
            const Transform* t = in->transform();
            entry = Matrix4x4G::TRS(t->localPosition(), QuaternionG(t->localRotation()), Vector3G::one());
        }
        entry.InvertFast();
        position = (exitWorld * entry).position();
    }
    newBlock->transform()->SetPositionAndRotation(position, Quaternion::identity());

    // Read once, before the lengths are reduced below, so the block that uses up the last metres
    // still counts as a relax block throughout.
    const bool relax = IsRelaxMode();
    const int layerCount = static_cast<int>(nb->layers.size());
    int layer = -1;
    if (!relax && layerCount > 0) {
        // Tries every layer once from a random start: with four layers and r = 2 the order is 2,
        // 3, 0, 1. The first non-relax layer that suits the difficulty wins, and if none does,
        // layer r is used regardless.
        const int r = Random::Range(0, layerCount);
        const EndlessPlayer* runner = controller.Get();
        const int difficulty = runner ? runner->GetDifficultyValue() : 0;
        layer = r;
        for (int i = 0; i < layerCount; ++i) {
            const int idx = (r + i) % layerCount;
            if (nb->IsDifficultyInRange(idx, difficulty) && !nb->layers[static_cast<size_t>(idx)].IsRelax()) {
                layer = idx;
                break;
            }
        }
    } else if (relax && voidRailsLength <= 0.0f && layerCount > 0) {
        for (int i = 0; i < layerCount; ++i) {
            if (nb->layers[static_cast<size_t>(i)].IsRelax()) {
                layer = i;
                break;
            }
        }
    }
    // Set before the broadcast and AddToBranch, so that both already see the layer chosen for this
    // placement.
    nb->activeLayer = layer;
    newBlock->BroadcastMessage(msg::OnMove, {}, NO_RECEIVER_NEEDED);

    EndlessBlock::BranchList* result = nb->AddToBranch(activeBranch, &_spareTrackBranches);
    if (relax) {
        const float delta = nb->GetMaxEndTrackPosition() - startPos;
        // A stretch without layers is used up before the relax one. With 100 m left, a 60 m block
        // leaves 40, and a second one gives -20, which becomes -1 and ends the stretch.
        float& left = voidRailsLength > 0.0f ? voidRailsLength : relaxRailsLength;
        left -= delta;
        if (left < 0.0f) left = -1.0f;
    }
    return result;
}

// ---- removing -----------------------------------------------------------------------------

bool EndlessTrackInternal::PopBlock(BlocksBranch* br) {
    // A null branch counts as gone, which ends a loop that pops until true. A branch without a
    // head returns false without changing anything, so such a loop must check for a head first, as
    // ClearUnlinkedBranches does.
    if (!br) return true;
    BlockNode* node = br->head;
    if (!node) return false;
    ReleaseInstance(node->block.Get());
    // ReleaseNode may keep this node for the runner, and it must not go on referring to an
    // instance that is free to be placed elsewhere.
    node->block.Reset();
    if (node != br->tail && node->next) {
        br->head = node->next;
        br->head->prev = nullptr;
        ReleaseNode(node);
        return false;
    }
    // The children lose their parent before its record is recycled. This also marks them as roots,
    // so ClearUnlinkedBranches can remove those the runner did not take.
    for (BlocksBranch* child : br->links)
        if (child) child->prev = nullptr;
    if (auto it = std::find(branches.begin(), branches.end(), br); it != branches.end()) branches.erase(it);
    if (int ob = FindOpenBranchIndex(br); ob >= 0) openBranches.erase(openBranches.begin() + ob);
    br->head = br->tail = nullptr;
    ReleaseNode(node);
    ReleaseBranch(br);
    return true;
}

void EndlessTrackInternal::ClearUnlinkedBranches() {
    const EndlessPlayer* runner = controller.Get();
    // A runner that is not on the road has left nothing behind.
    if (!runner || !runner->activeBranch) return;
    // Runs from the newest branch down because PopBlock erases from this list. Children are
    // appended after their parent, so siblings unlinked by clearing a parent here have already
    // been passed and go on a later step.
    for (int i = static_cast<int>(branches.size()) - 1; i >= 0; --i) {
        if (static_cast<size_t>(i) >= branches.size()) continue;
        BlocksBranch* br = branches[static_cast<size_t>(i)];
        // Keeps branches without blocks, which the loop below could never finish, the runner's own
        // branch, one whose last block the runner is still on, and one whose parent is still on
        // the road.
        if (!br->head || br == runner->activeBranch || br->tail == runner->activeBlock || br->prev) continue;
        Log::Info(fmt::format("Clearing branch #{}", i));
        while (!PopBlock(br)) {
        }
    }
}

// Returns -1 also for a live branch that has forked, because PushBlock takes its entry out.
int EndlessTrackInternal::FindOpenBranchIndex(const BlocksBranch* br) const {
    for (size_t i = 0; i < openBranches.size(); ++i)
        if (openBranches[i].branch == br) return static_cast<int>(i);
    return -1;
}

// ---- recycled records ---------------------------------------------------------------------

EndlessTrackInternal::BlockNode* EndlessTrackInternal::AcquireNode(GameObject* block) {
    BlockNode* node;
    if (!_freeNodes.empty()) {
        node = _freeNodes.back();
        _freeNodes.pop_back();
    } else {
        // The store owns the new node; it enters the free list only when it is released.
        _nodeStore.push_back(std::make_unique<BlockNode>());
        node = _nodeStore.back().get();
    }
    node->Assign(block);
    return node;
}

// A held node is not reset, so its next pointer still leads the runner to the following block.
void EndlessTrackInternal::ReleaseNode(BlockNode* node) {
    if (!node) return;
    const EndlessPlayer* runner = controller.Get();
    if (runner && runner->activeBlock == node) {
        _heldNodes.push_back(node);
        return;
    }
    node->Reset();
    _freeNodes.push_back(node);
}

// A recycled branch was reset on release, so it comes back blank like a new one, and the caller
// has to give it a track branch.
EndlessTrackInternal::BlocksBranch* EndlessTrackInternal::AcquireBranch() {
    if (!_freeBranches.empty()) {
        BlocksBranch* br = _freeBranches.back();
        _freeBranches.pop_back();
        return br;
    }
    _branchStore.push_back(std::make_unique<BlocksBranch>());
    return _branchStore.back().get();
}

// While a branch is held it keeps its token list, since the runner still moves along it. Otherwise
// the list is moved to the spares before Reset, so that it can be reused.
void EndlessTrackInternal::ReleaseBranch(BlocksBranch* br) {
    if (!br) return;
    const EndlessPlayer* runner = controller.Get();
    if (runner && runner->activeBranch == br) {
        _heldBranches.push_back(br);
        return;
    }
    if (br->trackBranch) {
        br->trackBranch->Clear();
        _spareTrackBranches.push_back(std::move(br->trackBranch));
    }
    br->Reset();
    _freeBranches.push_back(br);
}

void EndlessTrackInternal::ReleaseHeld(bool all) {
    if (_heldNodes.empty() && _heldBranches.empty()) return;
    // With all set, or with no runner, nothing is kept back. Both loops run from the end so that
    // erasing an entry does not skip the one that follows.
    const EndlessPlayer* runner = all ? nullptr : controller.Get();
    for (size_t i = _heldNodes.size(); i-- > 0;) {
        BlockNode* node = _heldNodes[i];
        if (runner && runner->activeBlock == node) continue;
        _heldNodes.erase(_heldNodes.begin() + static_cast<std::ptrdiff_t>(i));
        node->Reset();
        _freeNodes.push_back(node);
    }
    for (size_t i = _heldBranches.size(); i-- > 0;) {
        BlocksBranch* br = _heldBranches[i];
        if (runner && runner->activeBranch == br) continue;
        _heldBranches.erase(_heldBranches.begin() + static_cast<std::ptrdiff_t>(i));
        if (br->trackBranch) {
            br->trackBranch->Clear();
            _spareTrackBranches.push_back(std::move(br->trackBranch));
        }
        br->Reset();
        _freeBranches.push_back(br);
    }
}

void EndlessTrackInternal::ReleaseTrack() {
    for (BlocksBranch* br : branches) {
        for (BlockNode* node = br->head; node;) {
            // The next node is read before Reset clears this one, and the walk stops at the tail.
            BlockNode* next = node == br->tail ? nullptr : node->next;
            node->Reset();
            _freeNodes.push_back(node);
            node = next;
        }
        if (br->trackBranch) {
            br->trackBranch->Clear();
            _spareTrackBranches.push_back(std::move(br->trackBranch));
        }
        br->Reset();
        _freeBranches.push_back(br);
    }
    branches.clear();
    openBranches.clear();
    // Held records were taken out of their branches when popped, so the loop above has not freed
    // them and each enters a free list once.
    ReleaseHeld(true);
}

std::shared_ptr<TrackBranch> EndlessTrackInternal::TakeTrackBranch() {
    if (_spareTrackBranches.empty()) {
        // Room for a branch up to its rebase, so streaming never grows the list mid-race.
        std::shared_ptr<TrackBranch> branch = TrackBranch::Create();
        branch->Reserve(4 * REBASE_MIN_TOKENS);
        return branch;
    }
    std::shared_ptr<TrackBranch> branch = std::move(_spareTrackBranches.back());
    _spareTrackBranches.pop_back();
    // A spare list may still carry the start, mask and scale of its last use, so all of them go
    // back to their defaults before it is handed out.
    branch->Clear();
    branch->startLength = 0.0f;
    branch->mask = -1;
    branch->SetLengthScale(1.0f);
    return branch;
}

void EndlessTrackInternal::RebaseIfLong(BlocksBranch* br) {
    TrackBranch* old = br->trackBranch.get();
    if (!old || old->Count() < REBASE_MIN_TOKENS || !br->head) return;
    const EndlessBlock* head = br->head->component.Get();
    const Mark* firstLive = head ? head->firstToken.Get() : nullptr;
    // The index below means something only if the mark belongs to this very list.
    if (!firstLive || firstLive->TrackBranch().get() != old) return;
    const int drop = firstLive->TrackBranchIndex();
    // Rebases only when at least half the tokens are behind the road: of 80 tokens, 45 dropped is
    // enough and 30 is not. Each copy therefore moves no more tokens than it drops.
    if (drop <= 0 || drop * 2 < old->Count() || (*old)[drop] != firstLive) return;
    EndlessPlayer* runner = controller.Get();
    const bool runnerHere = runner && runner->activeBranch == br;
    // The runner's last token must be among those kept; otherwise the rebase waits for a later
    // push.
    if (runnerHere && runner->lastTokenIndex < drop) return;

    // The tokens still on the road move to a fresh list that starts where they start, so every
    // track position, block end and the runner's position stay as they were.
    std::shared_ptr<TrackBranch> fresh = TakeTrackBranch();
    const auto& entries = old->BranchTokens();
    // Entry starts are unscaled and counted from the list's own start. With an old start of 500,
    // scale 1 and the first kept token at 400, the fresh list starts at 900.
    fresh->startLength = old->startLength + old->LengthScale() * entries[static_cast<size_t>(drop)].startLength;
    fresh->mask = old->mask;
    fresh->SetLengthScale(old->LengthScale());
    for (size_t i = static_cast<size_t>(drop); i < entries.size(); ++i) fresh->AddToken(entries[i].token.Get());
    std::shared_ptr<TrackBranch> previous = std::exchange(br->trackBranch, std::move(fresh));
    // Every kept token's index falls by drop, so with 45 dropped, token 50 becomes 5. The runner
    // is told once the branch already holds the fresh list, and the old one is cleared only after
    // that.
    if (runnerHere) runner->OnTokensDropped(br, drop);
    previous->Clear();
    _spareTrackBranches.push_back(std::move(previous));
}

}  // namespace game
