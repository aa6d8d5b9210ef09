/*
 * Collects a chain of linked tokens into one TrackBranch, then links the node to its neighbours.
 * Awake fills the branch and Initialize looks up the nodes owning the tokens beyond each end, so
 * every Awake must run first.
 */
#include "game/track/BranchNode.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/track/Mark.h"
#include "game/track/Track.h"

namespace game {

TR_REGISTER_TYPE(BranchNode, MonoBehaviour) {
    TR_FIELD(mask);
    TR_FIELD(startToken);
    TR_FIELD(endToken);
}

namespace {

bool Links(const std::vector<engine::Handle<Mark>>& links, const Mark* token) {
    return std::any_of(links.begin(), links.end(), [token](const engine::Handle<Mark>& h) { return h.Get() == token; });
}

}  // namespace

BranchNode::BranchNode() : _branch(TrackBranch::Create()) {}

void BranchNode::Awake() {
    engine::Transform* parent = transform()->parent();
    _track = parent ? parent->gameObject()->GetComponent<::game::Track>() : nullptr;

    _branch->startLength = 0.0f;
    _branch->mask = mask;
    Mark* first = startToken.Get();
    Mark* last = nullptr;
    const Mark* end = endToken.Get();
    // A chain that comes round to a token already taken without meeting endToken stops there.
    for (Mark* token = first; token && token->TrackBranch() != _branch;) {
        _branch->AddToken(token);
        last = token;
        // Tested after AddToken, so endToken itself belongs to the branch.
        if (token == end) break;
        token = token->nextLinks.empty() ? nullptr : token->nextLinks.front().Get();
    }
    // Looks at the last token's own links, not at why the walk stopped; with no startToken both
    // flags stay false.
    _noThrough = last && last->nextLinks.empty();
    // Both directions must be linked; a one-way link back is not a loop.
    _loop = first && last && Links(first->prevLinks, last) && Links(last->nextLinks, first);
}

void BranchNode::Initialize() {
    // Cleared first, so a repeated call does not double the links.
    _prevLinks.clear();
    _nextLinks.clear();
    ::game::Track* track = _track.Get();
    if (!track) return;
    auto nodeOf = [track](const engine::Handle<Mark>& link) -> BranchNode* {
        const Mark* token = link.Get();
        return token && token->TrackBranch() ? track->GetNodeFromBranch(token->TrackBranch().get()) : nullptr;
    };
    // A link without a node still adds an empty handle, so positions match the token's own link
    // list.
    if (const Mark* first = (*_branch)[0])
        for (const engine::Handle<Mark>& link : first->prevLinks) _prevLinks.emplace_back(nodeOf(link));
    if (const Mark* last = (*_branch)[_branch->Count() - 1])
        for (const engine::Handle<Mark>& link : last->nextLinks) _nextLinks.emplace_back(nodeOf(link));
}

}  // namespace game
