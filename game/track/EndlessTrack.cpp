/*
 * Manages the ambients of a world, each with its own blocks and optional opening and closing
 * block. Awake copies the world's setup and flattens the blocks of all ambients into one list,
 * where an ambient is a range of ids. ChangeAmbient only reserves the closing block and switches
 * worldBlockID; the following GetFreeBlock calls then hand out the closing block, the opening
 * block and after that ordinary ones from the cache. The used flag on each instance keeps a block
 * from being handed out twice, and ambientJustChanged and spawnFirstAmbientBlock record how far a
 * change has got.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/EndlessTrack.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/track/EndlessPlayer.h"

namespace game {

TR_REGISTER_NAMED(EndlessTrack_TrackData, EndlessTrack::TrackData, void, "EndlessTrack.TrackData") {
    TR_FIELD(trackStartID);
    TR_FIELD(startBlock);
    TR_FIELD(endBlock);
    TR_FIELD(blocks);
}

TR_REGISTER_TYPE(EndlessTrack, EndlessTrackInternal) {
    TR_FIELD(worldBlockList);
    TR_FIELD(worldBlockID);
    TR_FIELD(stageConfiguration);
    TR_STATE(ambientJustChanged);
    TR_STATE(spawnFirstAmbientBlock);
    t.Handler<&EndlessTrack::ChangeAmbient>(msg::ChangeAmbient);
}

namespace {

// Depth-first, so the first match in child order wins. An inactive object or one about to be
// destroyed rules out its whole subtree.
EndlessTrack* FindTrackBelow(GameObject* go) {
    if (!go->activeInHierarchy() || go->IsDestroyPending()) return nullptr;
    if (auto* track = go->GetComponent<EndlessTrack>(); track && !track->IsDestroyPending()) return track;
    for (Transform* child : go->transform()->Children())
        if (EndlessTrack* found = FindTrackBelow(child->gameObject())) return found;
    return nullptr;
}

void MarkUsed(GameObject* instance) {
    if (EndlessBlock* b = instance ? instance->GetComponent<EndlessBlock>() : nullptr) b->used = true;
}

// An instance without an EndlessBlock counts as free, and MarkUsed has no effect on it.
bool IsUsed(const GameObject* instance) {
    const EndlessBlock* b = instance ? instance->GetComponent<EndlessBlock>() : nullptr;
    return b && b->used;
}

}  // namespace

EndlessTrack* EndlessTrack::Instance() {
    // The scenes are searched only while the handle yields no track, so a track that is gone leads
    // to a new search.
    static Handle<EndlessTrack> found;
    if (EndlessTrack* t = found.Get()) return t;
    if (!Runtime::Exists()) return nullptr;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (GameObject* root : scene->RootObjects()) {
            if (EndlessTrack* t = FindTrackBelow(root)) {
                found = t;
                return t;
            }
        }
    }
    return nullptr;
}

// Maps several track ids onto one ambient index: 5 gives 1, 13 gives 1, and 16 becomes 4 and then
// 0. Some ids come out negative, such as 6 as -2 and 7 as -5, which is why OnStartGame and
// ChangeAmbient ask HasAmbient before using the result.
int EndlessTrack::Fold(int v) {
    if (v > 6) v -= 12;
    if (v >= 6) v -= 8;
    else if (v >= 4) v -= 4;
    return v;
}

void EndlessTrack::Awake() {
    // Has to come first: everything below is built from the worldBlockList it fills.
    CopyValuesFromAssetFile();
    _trackController = GetComponent<TrackController>();
    if (!_trackController) _trackController = gameObject()->AddComponent<TrackController>();
    FindController();

    blocks.clear();
    blocksData.clear();
    ambientsBlockListIndexes.clear();
    firstAmbientBlocksCache.clear();
    firstAmbientBlocksData.clear();
    lastAmbientBlocksCache.clear();
    lastAmbientBlocksData.clear();
    for (const TrackData& ambient : worldBlockList) {
        firstAmbientBlocksCache.emplace_back();
        lastAmbientBlocksCache.emplace_back();
        firstAmbientBlocksData.emplace_back(ambient.trackStartID, 0);
        lastAmbientBlocksData.emplace_back(ambient.trackStartID, 0);
        MinMaxIndexes range;
        // A block's id is its index in blocks, and blocksData runs parallel to it. Ambients with 3
        // and 2 blocks get the ranges 0 to 2 and 3 to 4; an empty ambient gets a maximum one below
        // its minimum, so no id falls inside.
        range.minIndex = static_cast<int32_t>(blocks.size());
        for (const auto& block : ambient.blocks) {
            blocks.push_back(block);
            blocksData.emplace_back(ambient.trackStartID, 0);
        }
        range.maxIndex = range.minIndex + static_cast<int32_t>(ambient.blocks.size()) - 1;
        ambientsBlockListIndexes.push_back(range);
    }
    initCache();
    // Writes by ambient index into the slots added in the loop above, so those must exist by now.
    InitAmbientCaches();

    const GameCore* core = GameCore::Instance();
    Configurations::Instance().WorldAt(core ? core->CurrentWorld() : 0).ApplyLook();
}

void EndlessTrack::CopyValuesFromAssetFile() {
    GameCore* core = GameCore::Instance();
    const Configurations::TrackData& info = Configurations::Instance().WorldAt(core ? core->CurrentWorld() : 0).trackInfo;
    worldBlockList = info.trackDataList;
    worldBlockID = info.worldBlockID;
    // Gives the first ambient a block to start with when its list is empty or its first entry is
    // null. Other ambients are left as authored.
    if (core && core->defaultEndlessBlock && !worldBlockList.empty()) {
        auto& first = worldBlockList.front().blocks;
        if (first.empty()) first.push_back(core->defaultEndlessBlock);
        else if (!first.front()) first.front() = core->defaultEndlessBlock;
    }
    // These replace whatever the component held before, so setting them on the object has no
    // effect after Awake.
    minDistance = 250.0f;
    distForDeletion = 10.0f;
    relaxDeltaTimeMin = 50.0f;
    relaxDeltaTimeMax = 105.0f;
    relaxLengthRatio = 3.0f;
    noRelaxAfterMeters = 0.0f;
    randomSetSize = static_cast<int32_t>(worldBlockList.size());
    stageConfiguration = info.stageConfiguration;
}

// An ambient without an opening or closing block keeps an empty slot, which the getters below
// check for.
void EndlessTrack::InitAmbientCaches() {
    for (size_t i = 0; i < worldBlockList.size(); ++i) {
        const TrackData& ambient = worldBlockList[i];
        if (EndlessBlock* end = ambient.endBlock.Get())
            lastAmbientBlocksCache[i] = CreateInstanceForCache(end, lastAmbientBlocksData[i].lightmapserializedObjectffset);
        if (EndlessBlock* start = ambient.startBlock.Get())
            firstAmbientBlocksCache[i] =
                CreateInstanceForCache(start, firstAmbientBlocksData[i].lightmapserializedObjectffset);
    }
}

void EndlessTrack::Update() {
    // The sky turns one degree per second, run or not.
    if (Material* sky = RenderSettings::skybox()) sky->SetFloat(Material::ROTATION_ID, Time::time());
    if (!gameStarted) return;
    StreamStep();
    RelaxTimer();
}

void EndlessTrack::OnStartGame() {
    // The ambient is settled before the base class starts the game. Without a controller, or with
    // an ambient this world lacks, the run starts in WORLD_CHUNK_1.
    const int folded = Fold(static_cast<int>(_trackController ? _trackController->CurrentAmbient() : TrackID::WORLD_CHUNK_1));
    worldBlockID = HasAmbient(folded) ? static_cast<TrackID>(folded) : TrackID::WORLD_CHUNK_1;
    EndlessTrackInternal::OnStartGame();
}

void EndlessTrack::OnGameover() {
    EndlessTrackInternal::OnGameover();
    worldBlockID = TrackID::WORLD_CHUNK_1;
    ambientJustChanged = false;
    // A change left half done must not put the old ambient's opening block into the next run.
    spawnFirstAmbientBlock = false;
    firstblock.Reset();
    lastblock.Reset();
}

// The slots keep their handles, so the same instances can serve the next run.
void EndlessTrack::ReleaseExtraInstances() {
    for (const auto& h : firstAmbientBlocksCache) ReleaseInstance(h.Get());
    for (const auto& h : lastAmbientBlocksCache) ReleaseInstance(h.Get());
}

void EndlessTrack::ChangeAmbient(TrackID next) {
    const int folded = Fold(static_cast<int>(next));
    if (!HasAmbient(folded)) {
        Log::Warning(fmt::format("ChangeAmbient {}: the world has no such ambient, the road stays as it is",
                                 static_cast<int>(next)));
        return;
    }
    // A change that comes before the previous one placed its closing or opening block gives
    // those back; kept, they would stay taken for the rest of the run.
    ReleasePending(lastblock.Get());
    lastblock.Reset();
    if (spawnFirstAmbientBlock) {
        ReleasePending(firstblock.Get());
        firstblock.Reset();
        spawnFirstAmbientBlock = false;
    }
    // Fetched before worldBlockID changes, so it is the closing block of the ambient being left.
    // It is null when that ambient has none or its instance is still taken.
    lastblock = GetAmbientLastBlock();
    ambientJustChanged = true;
    worldBlockID = static_cast<TrackID>(folded);
}

// Undoes a reservation: the instance becomes free and hidden but stays in its cache slot.
void EndlessTrack::ReleasePending(GameObject* instance) {
    if (!instance) return;
    if (EndlessBlock* b = instance->GetComponent<EndlessBlock>()) b->used = false;
    instance->SetActive(false);
}

void EndlessTrack::SetupAmbientIndex() { worldBlockID = static_cast<TrackID>(Fold(static_cast<int>(worldBlockID))); }

bool EndlessTrack::IsInCurrentAmbient(int id) const {
    const int a = AmbientIndex();
    if (a < 0 || static_cast<size_t>(a) >= ambientsBlockListIndexes.size()) return false;
    const MinMaxIndexes& range = ambientsBlockListIndexes[static_cast<size_t>(a)];
    return range.minIndex <= id && id <= range.maxIndex;
}

int EndlessTrack::LightmapOffset(int id) const {
    return id >= 0 && static_cast<size_t>(id) < blocksData.size()
               ? blocksData[static_cast<size_t>(id)].lightmapserializedObjectffset
               : 0;
}

// After a change, the first call reserves the new opening block and returns the old closing block;
// the second returns the opening block; later ones draw from the cache. With no closing block the
// opening block comes at once, and with neither the call falls through to the cache.
GameObject* EndlessTrack::GetFreeBlock(int id, bool updateFirstAmbientBlock) {
    if (ambientJustChanged) {
        ambientJustChanged = false;
        spawnFirstAmbientBlock = true;
        firstblock = GetAmbientFirstBlock(id, false);
        // GetAmbientFirstBlock switches the instance on, but it must stay hidden until its turn
        // comes.
        if (GameObject* first = firstblock.Get()) first->SetActive(false);
        GameObject* candidate = lastblock.Get();
        if (!candidate) {
            spawnFirstAmbientBlock = false;
            candidate = firstblock.Get();
        }
        if (candidate) {
            candidate->SetActive(true);
            MarkUsed(candidate);
            lastblock.Reset();
            return candidate;
        }
    } else if (spawnFirstAmbientBlock && firstblock) {
        spawnFirstAmbientBlock = false;
        GameObject* first = firstblock.Get();
        first->SetActive(true);
        MarkUsed(first);
        firstblock.Reset();
        return first;
    }
    if (updateFirstAmbientBlock) spawnFirstAmbientBlock = false;
    return TakeFromCache(id, false);
}

// Each ambient has a single opening instance, created here if its slot is empty. If it is taken or
// was never authored, startGame decides between an ordinary block and null. GetFreeBlock passes
// false, which keeps the two methods from calling each other without end.
GameObject* EndlessTrack::GetAmbientFirstBlock(int id, bool startGame) {
    const int a = AmbientIndex();
    GameObject* instance = nullptr;
    if (HasAmbient(a) && static_cast<size_t>(a) < firstAmbientBlocksCache.size()) {
        auto& slot = firstAmbientBlocksCache[static_cast<size_t>(a)];
        if (!slot)
            if (EndlessBlock* start = worldBlockList[static_cast<size_t>(a)].startBlock.Get())
                slot = CreateInstanceForCache(start, firstAmbientBlocksData[static_cast<size_t>(a)].lightmapserializedObjectffset);
        instance = slot.Get();
        if (IsUsed(instance)) instance = nullptr;
        else MarkUsed(instance);
    }
    if (!instance && startGame) return GetFreeBlock(id, false);
    if (instance) instance->SetActive(true);
    return instance;
}

// Reserves the single closing instance of the current ambient by marking it used, and returns null
// while it is taken. Switching it on is left to GetFreeBlock, when the block is due on the road.
GameObject* EndlessTrack::GetAmbientLastBlock() {
    const int a = AmbientIndex();
    if (!HasAmbient(a) || static_cast<size_t>(a) >= lastAmbientBlocksCache.size()) return nullptr;
    auto& slot = lastAmbientBlocksCache[static_cast<size_t>(a)];
    if (!slot) {
        EndlessBlock* end = worldBlockList[static_cast<size_t>(a)].endBlock.Get();
        if (!end) return nullptr;
        Log::Error(fmt::format("Last Block {}", end->gameObject()->name()));
        slot = CreateInstanceForCache(end, lastAmbientBlocksData[static_cast<size_t>(a)].lightmapserializedObjectffset);
        MarkUsed(slot.Get());
        return slot.Get();
    }
    if (IsUsed(slot.Get())) {
        Log::Info("Loaded Last Block " + std::string(track_detail::TrackIDName(worldBlockID)));
        return nullptr;
    }
    MarkUsed(slot.Get());
    return slot.Get();
}

// Clearing the opening and closing lists makes the size checks in GetAmbientFirstBlock and
// GetAmbientLastBlock fail, so neither creates new instances until Awake has filled the lists
// again. With gameStarted off, Update no longer streams.
void EndlessTrack::DestroyAllFromScene() {
    for (auto& cache : blocksCache) {
        for (const auto& h : cache)
            if (GameObject* go = h.Get()) Object::Destroy(go);
        cache.clear();
    }
    for (auto* list : {&firstAmbientBlocksCache, &lastAmbientBlocksCache}) {
        for (auto& h : *list) {
            // Read before the reset, since the emptied handle could no longer name the object to
            // destroy.
            GameObject* go = h.Get();
            h.Reset();
            if (go) Object::Destroy(go);
        }
        list->clear();
    }
    // Nothing is placed any more.
    gameStarted = false;
}

}  // namespace game
