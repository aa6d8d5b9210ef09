#pragma once

#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/MathC.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/Vector3G.h"

namespace game {

class LevelObject;
class Mark;
class TrackBranch;

// The scene's registry of tokens: finds the tokens under a world point by a breadth-first walk
// over the token graph, starting from a given token, a branch's first token or a token the
// level's spatial index finds there.
class MarkManager : public Singleton<MarkManager> {
public:
    struct TokenHit {
        engine::Handle<Mark> token;
        Vector3G position;  // world
        Vector3G tangent;   // world forward direction of the token at that point
        float longitudinal = 0.0f;
        float trasversal = 0.0f;
    };

    const std::vector<engine::Handle<Mark>>& Tokens() const { return _tokens; }

    // Hits in the order the walk finds them. `trackBranch` limits the hits to that branch, and
    // tokens that belong to a branch only hit when the branch's mask meets `branchMask`.
    std::vector<TokenHit> GetTokens(const engine::Vector3& worldPos, Mark* startToken = nullptr,
                                    const TrackBranch* trackBranch = nullptr, bool exitAtFirstHit = false,
                                    int branchMask = -1);
    // The same into the caller's list (cleared first); allocates nothing once the lists have grown.
    void GetTokens(const engine::Vector3& worldPos, Mark* startToken, const TrackBranch* trackBranch,
                   bool exitAtFirstHit, int branchMask, std::vector<TokenHit>& out);

    // The first hit; without one `hitInfo` is reset and the result is false.
    bool GetToken(const engine::Vector3& worldPos, Mark* startToken, const TrackBranch* trackBranch,
                  std::optional<TokenHit>& hitInfo);
    bool GetToken(const engine::Vector3& worldPos, std::optional<TokenHit>& hitInfo) {
        return GetToken(worldPos, nullptr, nullptr, hitInfo);
    }
    bool GetToken(const engine::Vector3& worldPos, Mark* startToken, std::optional<TokenHit>& hitInfo) {
        return GetToken(worldPos, startToken, nullptr, hitInfo);
    }

    // Replaces the base hook: collects the scene's tokens and never registers or removes itself.
    void Awake() override;

    // Authored tolerances on the token coordinates.
    float longitudinalExt = MathC::Epsilon;
    float trasversalExt = MathC::Epsilon;

private:
    Mark* FindStartToken(const engine::Vector3& worldPos, const TrackBranch* trackBranch);
    bool MarkVisited(int uniqueId);

    std::vector<engine::Handle<Mark>> _tokens;
    // Reused by every search.
    std::vector<Mark*> _queue;
    std::vector<int> _visited;  // sorted unique ids
    std::vector<TokenHit> _hits;
    std::vector<LevelObject*> _found;
};

}  // namespace game
