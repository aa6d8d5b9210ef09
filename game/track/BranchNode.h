#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/TrackBranch.h"

namespace game {

class Mark;
class Track;

// One branch of an authored circuit: the tokens from `startToken` along the first next link up
// to `endToken`, on a child object of its Track.
class BranchNode : public engine::MonoBehaviour {
public:
    BranchNode();

    const std::shared_ptr<TrackBranch>& Branch() const { return _branch; }
    // The last token leads nowhere.
    bool NoThrough() const { return _noThrough; }
    // The last token leads back into the first.
    bool Loop() const { return _loop; }
    const std::vector<engine::Handle<BranchNode>>& PrevLinks() const { return _prevLinks; }
    const std::vector<engine::Handle<BranchNode>>& NextLinks() const { return _nextLinks; }
    ::game::Track* Track() const { return _track.Get(); }

    void Awake() override;
    // Links this node to the nodes of the branches around it; every node must be awake.
    void Initialize();

    // Authored.
    int mask = -1;
    engine::Handle<Mark> startToken;
    engine::Handle<Mark> endToken;

private:
    engine::Handle<::game::Track> _track;
    std::shared_ptr<TrackBranch> _branch;
    bool _noThrough = false;
    bool _loop = false;
    std::vector<engine::Handle<BranchNode>> _prevLinks;
    std::vector<engine::Handle<BranchNode>> _nextLinks;
};

}  // namespace game
