/*
 * Turns a circuit's child nodes into one measured track and answers position queries on it. Waking
 * collects the nodes; building then finds the token under each start, lays the branches out from
 * the first start's branch, and derives the start offsets and the total length. EvaluateAt depends
 * on those results, so it must come after building. Its stack and visited list are members reused
 * by each call, so calls on one object must not overlap.
 */
#include "game/track/Track.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/foundation/MathC.h"
#include "game/track/BranchNode.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"

namespace game {

TR_REGISTER_TYPE(Track, MonoBehaviour) { TR_FIELD(startTransforms); }

namespace {

bool Has(const std::vector<const TrackBranch*>& list, const TrackBranch* branch) {
    return std::find(list.begin(), list.end(), branch) != list.end();
}

}  // namespace

float Track::GetStartOffset(int index) const {
    if (index < 0 || index >= static_cast<int>(_startOffsets.size())) return 0.0f;
    return _startOffsets[static_cast<size_t>(index)];
}

std::shared_ptr<TrackBranch> Track::GetRootBranch(int index) const {
    if (index < 0 || index >= static_cast<int>(_rootBranches.size())) return nullptr;
    return _rootBranches[static_cast<size_t>(index)];
}

BranchNode* Track::GetNodeFromBranch(const TrackBranch* branch) const {
    auto it = _branchNodes.find(branch);
    return it == _branchNodes.end() ? nullptr : it->second.Get();
}

void Track::Awake() {
    _branchNodes.clear();
    _nodes.clear();
    std::vector<BranchNode*> nodes;
    gameObject()->GetComponentsInChildren(nodes, true);
    for (BranchNode* node : nodes) {
        // The key is the branch's address, so a lookup works only while the node keeps this same
        // branch object.
        _branchNodes[node->Branch().get()] = node;
        _nodes.emplace_back(node);
    }
}

void Track::Start() { Build(); }

void Track::Build() {
    MarkManager* marks = MarkManager::Instance();
    const size_t starts = startTransforms.size();
    // Each list gets one slot per start, so a start that is unset or finds no token keeps null and
    // 0 at its own index and does not shift the others.
    _startTokens.assign(starts, nullptr);
    _rootBranches.assign(starts, nullptr);
    _startOffsets.assign(starts, 0.0f);
    std::vector<std::optional<MarkManager::TokenHit>> hits(starts);
    for (size_t i = 0; i < starts; ++i) {
        const engine::Transform* start = startTransforms[i].Get();
        if (!start || !marks) continue;
        const engine::Vector3 position = start->position();
        // The index may not be filled yet when the circuit builds; the circuit's own branches are
        // searched then.
        if (!marks->GetToken(position, hits[i])) {
            for (const engine::Handle<BranchNode>& node : _nodes) {
                if (node && marks->GetToken(position, nullptr, node->Branch().get(), hits[i])) break;
            }
        }
        if (!hits[i]) continue;
        Mark* token = hits[i]->token.Get();
        _startTokens[i] = token;
        _rootBranches[i] = token ? token->TrackBranch() : nullptr;
    }

    // The nodes are initialized before the layout below, which reads their next links.
    for (const engine::Handle<BranchNode>& node : _nodes)
        if (node) node->Initialize();

    // Only the first start seeds the layout. Branches that cannot be reached from it through next
    // links are not touched by this loop.
    if (TrackBranch* root = starts > 0 ? _rootBranches[0].get() : nullptr) {
        root->startLength = 0.0f;
        std::vector<TrackBranch*> stack{root};
        // The root counts as visited from the outset, so a circuit that closes back on it cannot
        // move its start away from 0.
        std::vector<const TrackBranch*> visited{root};
        while (!stack.empty()) {
            TrackBranch* branch = stack.back();
            stack.pop_back();
            const BranchNode* node = GetNodeFromBranch(branch);
            if (!node) continue;
            // The longest follower sets the span for all of them. Followers of 100 m and 80 m get
            // scales of 1 and 1.25, so both cover 100 m of track.
            float longest = 0.0f;
            for (const engine::Handle<BranchNode>& next : node->NextLinks())
                if (next) longest = std::max(longest, next->Branch()->Length());
            for (const engine::Handle<BranchNode>& next : node->NextLinks()) {
                if (!next) continue;
                TrackBranch* nextBranch = next->Branch().get();
                if (std::find(stack.begin(), stack.end(), nextBranch) != stack.end() || Has(visited, nextBranch))
                    continue;
                // Parallel branches after a split span the same track distance.
                if (nextBranch->Length() > 0.0f) nextBranch->SetLengthScale(longest / nextBranch->Length());
                // A branch can be reached again from another predecessor, and the max then keeps
                // the larger start: after 300, a second path offering 280 leaves it at 300.
                nextBranch->startLength = std::max(nextBranch->startLength, branch->startLength + branch->Length());
                // A branch is marked only once it has passed the walk on to a follower, which
                // stops closed loops from running forever while a dead end may still be reached
                // again.
                if (!Has(visited, branch)) visited.push_back(branch);
                stack.push_back(nextBranch);
            }
        }
    }

    for (size_t i = 0; i < starts; ++i) {
        const TrackBranch* root = _rootBranches[i].get();
        // This has to follow the layout, since a track position is built from the branch's start
        // and scale. With start 0 and scale 1, a 10 m token beginning 20 m into the branch and hit
        // at 0.5 gives an offset of 25.
        if (root && hits[i]) _startOffsets[i] = root->GetTrackPosition(hits[i]->token.Get(), hits[i]->longitudinal);
        engine::Log::Info("startOffsets[" + std::to_string(i) + "] = " + MathC::FormatFloat(_startOffsets[i]));
    }

    _maxLength = 0.0f;
    for (const engine::Handle<BranchNode>& node : _nodes)
        if (node) _maxLength = std::max(_maxLength, node->Branch()->startLength + node->Branch()->Length());
    engine::Log::Info("Track length: " + MathC::FormatFloat(_maxLength));
}

Mark* Track::EvaluateAt(const TrackBranch* firstBranch, float trackPos, float trasversal, int mask, Vector3G& pos,
                        Vector3G& tang) const {
    // Wraps by one lap at most, so the sum must not lie further than that outside the track. On a
    // 1000 m track with offset 20, trackPos 990 becomes 10 and trackPos -50 becomes 970.
    float p = GetStartOffset(0) + trackPos;
    if (p < 0.0f)
        p += _maxLength;
    else if (p > _maxLength)
        p -= _maxLength;

    _stack.clear();
    _visited.clear();
    if (firstBranch) _stack.push_back(firstBranch);
    while (!_stack.empty()) {
        const TrackBranch* branch = _stack.back();
        _stack.pop_back();
        _visited.push_back(branch);
        // Both ends are inclusive, so where two branches meet, the one taken from the stack first
        // answers.
        if (branch->startLength <= p && p <= branch->startLength + branch->Length() * branch->LengthScale())
            return branch->EvaluateAt(p, trasversal, pos, tang);
        const BranchNode* node = GetNodeFromBranch(branch);
        if (!node) continue;
        auto push = [&](const std::vector<engine::Handle<BranchNode>>& links) {
            for (const engine::Handle<BranchNode>& link : links) {
                if (!link) continue;
                const TrackBranch* next = link->Branch().get();
                // The mask is tested only when a link is followed, so firstBranch is searched
                // whatever its own mask is.
                if ((next->mask & mask) != 0 && !Has(_stack, next) && !Has(_visited, next)) _stack.push_back(next);
            }
        };
        // Next links are pushed last and therefore popped first, so the search tries the way ahead
        // before the way back.
        push(node->PrevLinks());
        push(node->NextLinks());
    }
    pos = Vector3G::zero();
    tang = Vector3G::zero();
    return nullptr;
}

}  // namespace game
