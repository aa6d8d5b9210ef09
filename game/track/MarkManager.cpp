/*
 * Looks up the tokens that lie under a world point by testing the point in each token's own
 * coordinates. The lookups all end in the list-filling GetTokens, which picks a start token if
 * none is given and then spreads over next and previous links. Its queue, visited list and result
 * buffers are members reused from one search to the next, so two searches on the same object must
 * not overlap. Waking only gathers the token list, which the walk itself does not read.
 */
#include "game/track/MarkManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/foundation/BoundsG.h"
#include "game/track/LevelManager.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

TR_REGISTER_TYPE(MarkManager, MonoBehaviour) {
    MarkManager::DescribeSingleton(t);
    TR_FIELD(longitudinalExt);
    TR_FIELD(trasversalExt);
}

namespace {

constexpr std::string_view TOKENS_CATEGORY = "tokens";

}  // namespace

void MarkManager::Awake() {
    _tokens.clear();
    if (!engine::Runtime::Exists()) return;
    std::vector<Mark*> found;
    for (const auto& scene : engine::Runtime::Current().Scenes()) {
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (engine::GameObject* root : scene->RootObjects()) root->GetComponentsInChildren(found);
    }
    _tokens.assign(found.begin(), found.end());
}

std::vector<MarkManager::TokenHit> MarkManager::GetTokens(const engine::Vector3& worldPos, Mark* startToken,
                                                          const TrackBranch* trackBranch, bool exitAtFirstHit,
                                                          int branchMask) {
    std::vector<TokenHit> hits;
    GetTokens(worldPos, startToken, trackBranch, exitAtFirstHit, branchMask, hits);
    return hits;
}

void MarkManager::GetTokens(const engine::Vector3& worldPos, Mark* startToken, const TrackBranch* trackBranch,
                            bool exitAtFirstHit, int branchMask, std::vector<TokenHit>& out) {
    out.clear();
    Mark* start = startToken ? startToken : FindStartToken(worldPos, trackBranch);
    if (!start) return;

    const Vector3G point = worldPos;
    // A token spans 0..1 along its length and -1..1 across it, and the authored tolerances widen
    // both ranges. With 0.1 for each, l may run from -0.1 to 1.1 and t from -1.1 to 1.1.
    const float lMin = -longitudinalExt, lMax = 1.0f + longitudinalExt;
    const float tMin = -1.0f - trasversalExt, tMax = 1.0f + trasversalExt;
    _queue.clear();
    _visited.clear();
    _queue.push_back(start);
    MarkVisited(start->UniqueId());
    // Walks by index because push_back inside the loop may reallocate the queue and would
    // invalidate iterators.
    for (size_t head = 0; head < _queue.size(); ++head) {
        Mark* token = _queue[head];
        float l = 0.0f, t = 0.0f;
        token->WorldToToken(point, l, t);
        const TrackBranch* branch = token->TrackBranch().get();
        // A token that fails this test still has its links followed below, so the walk can cross
        // other branches to reach a matching one. A token without a branch passes the mask test
        // but fails when a particular branch is asked for.
        if (l >= lMin && l <= lMax && t >= tMin && t <= tMax && (!trackBranch || branch == trackBranch) &&
            (!branch || (branch->mask & branchMask) != 0)) {
            TokenHit& hit = out.emplace_back();
            hit.token = token;
            hit.longitudinal = l;
            hit.trasversal = t;
            token->TokenToWorld(l, t, hit.position, hit.tangent);
            if (exitAtFirstHit) return;
        }
        for (const engine::Handle<Mark>& link : token->nextLinks)
            if (Mark* next = link.Get(); next && MarkVisited(next->UniqueId())) _queue.push_back(next);
        for (const engine::Handle<Mark>& link : token->prevLinks)
            if (Mark* prev = link.Get(); prev && MarkVisited(prev->UniqueId())) _queue.push_back(prev);
    }
}

bool MarkManager::GetToken(const engine::Vector3& worldPos, Mark* startToken, const TrackBranch* trackBranch,
                           std::optional<TokenHit>& hitInfo) {
    // Mask -1 has every bit set, so it refuses only branches whose own mask is 0.
    GetTokens(worldPos, startToken, trackBranch, true, -1, _hits);
    if (_hits.empty()) {
        hitInfo.reset();
        return false;
    }
    hitInfo = _hits.front();
    return true;
}

Mark* MarkManager::FindStartToken(const engine::Vector3& worldPos, const TrackBranch* trackBranch) {
    // An empty branch gives null here, which ends the search without hits.
    if (trackBranch) return (*trackBranch)[0];
    LevelManager* level = LevelManager::Instance();
    if (!level) return nullptr;
    level->Query(BoundsG(worldPos, Vector3G::zero()), TOKENS_CATEGORY, -1, _found);
    // With nothing at the point itself, the first object of the whole category serves as the
    // start, and the walk must then reach the point through links.
    if (_found.empty()) level->Query(TOKENS_CATEGORY, _found);
    if (_found.empty()) return nullptr;
    return _found.front()->GetComponent<Mark>();
}

// True when the id was new (and is now marked).
bool MarkManager::MarkVisited(int uniqueId) {
    // One binary search gives both the duplicate test and the place that keeps the list sorted.
    // With 3, 7, 9 stored, 7 is refused and 8 goes in before 9.
    auto it = std::lower_bound(_visited.begin(), _visited.end(), uniqueId);
    if (it != _visited.end() && *it == uniqueId) return false;
    _visited.insert(it, uniqueId);
    return true;
}

}  // namespace game
