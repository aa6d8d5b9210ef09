#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Vector3G.h"
#include "game/track/TrackBranch.h"

namespace game {

class BranchNode;
class Mark;

// An authored circuit: branches (one per child BranchNode) joined at nodes, measured from the
// start positions, with a total length that wraps around.
class Track : public engine::MonoBehaviour {
public:
    float Length() const { return _maxLength; }
    // 0 / none for an index without a start.
    float GetStartOffset(int index = 0) const;
    std::shared_ptr<TrackBranch> GetRootBranch(int index = 0) const;
    BranchNode* GetNodeFromBranch(const TrackBranch* branch) const;
    // The token at `trackPos` metres past the first start, searching from `firstBranch` through
    // the branches whose mask meets `mask`; none (and zero vectors) when no branch holds it.
    Mark* EvaluateAt(const TrackBranch* firstBranch, float trackPos, float trasversal, int mask, Vector3G& pos,
                     Vector3G& tang) const;
    // Finds the start tokens, links the nodes and lays the branches out along the track.
    void Build();

    void Awake() override;
    // Every node has woken by now.
    void Start() override;

    // Authored.
    std::vector<engine::Handle<engine::Transform>> startTransforms;

private:
    std::vector<engine::Handle<Mark>> _startTokens;
    std::vector<float> _startOffsets;
    std::vector<std::shared_ptr<TrackBranch>> _rootBranches;
    float _maxLength = 0.0f;
    std::unordered_map<const TrackBranch*, engine::Handle<BranchNode>> _branchNodes;
    std::vector<engine::Handle<BranchNode>> _nodes;  // in registration order

    mutable std::vector<const TrackBranch*> _stack;
    mutable std::vector<const TrackBranch*> _visited;
};

}  // namespace game
