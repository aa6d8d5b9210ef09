#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class EndlessBlockLink;
class Mark;
class TrackBranch;

// One authored stretch of road: its tokens, an entry link (links[0]), one exit link per way out
// (links[1..n]) and objects switched on per difficulty layer. A block with two or more exits is
// a fork. The streamer keeps instances of each block and recycles them.
class EndlessBlock : public engine::MonoBehaviour {
public:
    enum class Frequency : int32_t { Lowest = 0, Low = 1, Medium = 2, High = 3, Highest = 4 };
    enum class CacheSize : int32_t { Small = 0, Medium = 1, Big = 2 };

    // A difficulty layer of the block's objects; a name containing "Relax" makes a relax layer.
    struct Layer {
        std::string name = "Layer";
        float perc = 0.0f;  // authored, unused
        int32_t diffMin = 1;
        int32_t diffMax = 100;

        bool IsRelax() const { return name.find("Relax") != std::string::npos; }
    };

    // The branches made for the exits of a fork, in depth-first order.
    using BranchList = std::vector<std::shared_ptr<TrackBranch>>;

    const std::vector<Layer>& Layers() const { return layers; }

    // Appends the block's road to startBranch and sets the end position of each exit. For a fork
    // it returns the new branch of each exit path (the block's own list, valid until the next
    // call; take the branches out); otherwise none. New branches come from `spares` while it has
    // any, so that recycled branches keep their storage.
    virtual BranchList* AddToBranch(TrackBranch* startBranch, BranchList* spares = nullptr);
    // Adds tokens from startToken on to branch, up to the end of the road or a fork token, whose
    // paths each get a new branch appended to newBranches.
    void FillBranch(Mark* startToken, TrackBranch* branch, BranchList& newBranches, BranchList* spares = nullptr);

    // Track position (m) of the end of exit nextLinkIndex (0 = links[1]); 0 outside the exits.
    float GetEndTrackPosition(int nextLinkIndex) const;
    // The largest exit end, or 0 when there is none above 0.
    float GetMaxEndTrackPosition() const;
    int GetDifficultyMin() const;
    int GetDifficultyMax() const;
    bool IsDifficultyInRange(int index, int difficulty) const;
    // Some layer that is not a relax layer accepts the difficulty.
    bool IsDifficultyInRange(int difficulty) const;
    int ExitCount() const { return links.size() > 1 ? static_cast<int>(links.size()) - 1 : 0; }

    void Awake() override;
    void OnMove();

    // Authored.
    std::vector<engine::Handle<EndlessBlockLink>> links;  // [0] entry, [1..n] exits in exit order
    engine::Handle<Mark> firstToken;
    Frequency frequency = Frequency::Lowest;
    CacheSize cacheSize = CacheSize::Small;
    bool excludeFromRelax = false;

    bool used = false;      // on the track (or reserved for it)
    int32_t id = -1;        // index in the streamer's block list, copied to every instance
    bool toDelete = false;  // the runner has left the block behind
    int32_t activeLayer = -1;               // layer shown for this placement, -1 for none
    std::vector<float> endTrackPositions;  // per exit, track position (m) of the end of its path

    // Authored.
    std::vector<Layer> layers;

private:
    BranchList _newBranches;
};

}  // namespace game
