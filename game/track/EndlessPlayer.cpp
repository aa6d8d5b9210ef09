/*
 * Follows the car along the streamed road. StartRunning puts it on the first token of a branch;
 * from then on every LateUpdate projects its position onto the current token and walks forward
 * over tokens, blocks and fork exits until the position fits, then stores the token coordinates,
 * track position and run distance. The token index counts from the front of the active branch, so
 * OnTokensDropped must be told whenever tokens leave that front. EndRunning lets go of the road.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/EndlessPlayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/track/BlockNode.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

TR_REGISTER_TYPE(EndlessPlayer, MonoBehaviour) {
    TR_STATE(tokenLongitudinal);
    TR_STATE(tokenTrasversal);
    TR_STATE(lastTokenIndex);
    TR_STATE(trackPos);
    TR_STATE(died);
    TR_STATE(startTrackPos);
    TR_STATE(sessionMeters);
    TR_STATE(lastToken);
}

namespace {

constexpr auto OPTIONAL = SendMessageOptions::DontRequireReceiver;

// A missing node or a lost transform gives the identity matrix, so blockWorld always holds a
// usable value.
Matrix4x4G WorldOf(const EndlessTrackInternal::BlockNode* node) {
    const Transform* t = node ? node->transform.Get() : nullptr;
    return t ? Matrix4x4G(t->localToWorldMatrix()) : Matrix4x4G::identity();
}

}  // namespace

Mark* EndlessPlayer::LastToken() const { return lastToken.Get(); }

void EndlessPlayer::SendToCamera(const MessageId& message) const {
    if (Camera* camera = Camera::main()) camera->gameObject()->SendMessage(message, {}, OPTIONAL);
}

// The car's own components get both messages with the new branch and block set but the old token
// coordinates; the camera gets them after the coordinates are refreshed. If the branch has no
// first token, the previous coordinates stay.
void EndlessPlayer::StartRunning(BlocksBranch* firstBranch) {
    activeBranch = firstBranch;
    activeBlock = firstBranch ? firstBranch->head : nullptr;
    blockWorld = WorldOf(activeBlock);
    gameObject()->SetActive(true);
    SendMessage(msg::OnStartRunning, {}, OPTIONAL);
    SendMessage(msg::OnBlockChanged, {}, OPTIONAL);
    // The car is located on the first token of the new road; an index or a position left from
    // an earlier run would point into a branch that no longer exists.
    lastTokenIndex = 0;
    TrackBranch* track = firstBranch ? firstBranch->trackBranch.get() : nullptr;
    if (Mark* first = track ? (*track)[0] : nullptr) {
        lastToken = first;
        first->WorldToToken(transform()->position(), tokenLongitudinal, tokenTrasversal);
        first->TokenToWorld(tokenLongitudinal, tokenTrasversal, tokenPos, tokenTan);
        trackPos = track->GetTrackPosition(first, tokenLongitudinal);
    }
    SendToCamera(msg::OnStartRunning);
    SendToCamera(msg::OnBlockChanged);
    died = false;
    sessionMeters = 0.0f;
}

// Halves round to the even number: 70 m gives 3.5 and so 4. From 2000 m on the value stays at 100.
int EndlessPlayer::GetDifficultyValue() const {
    // Kept in float: 50 m gives exactly 2.5, which rounds to the even 2.
    const float points = sessionMeters * 0.05f;
    return std::min(100, static_cast<int>(std::nearbyint(points)));
}

bool EndlessPlayer::SelectBranch(EndlessBlock* /*block*/, int /*linkIndex*/) { return true; }

// Messages go out first, while receivers can still read the branch and the distance. startTrackPos
// is cleared here because StartRunning leaves it alone and OnTutorialEnd may have moved it.
void EndlessPlayer::EndRunning() {
    SendMessage(msg::OnEndRunning, {}, OPTIONAL);
    SendToCamera(msg::OnEndRunning);
    activeBranch = nullptr;
    activeBlock = nullptr;
    startTrackPos = 0.0f;
    sessionMeters = 0.0f;
    gameObject()->SetActive(false);
}

// Keeps the index on the same token: at index 12, dropping 5 gives 7. If the car's own token was
// dropped, it becomes 0.
void EndlessPlayer::OnTokensDropped(const BlocksBranch* branch, int count) {
    if (branch && branch == activeBranch) lastTokenIndex = std::max(0, lastTokenIndex - count);
}

void EndlessPlayer::LateUpdate() { TrackStep(); }

void EndlessPlayer::TrackStep() {
    if (!activeBranch || !activeBranch->trackBranch) return;
    TrackBranch* track = activeBranch->trackBranch.get();
    if (track->Count() == 0) return;
    // The empty branch is ruled out above, as clamp needs an upper bound that is not below the
    // lower one.
    lastTokenIndex = std::clamp(lastTokenIndex, 0, track->Count() - 1);
    Mark* token = (*track)[lastTokenIndex];
    if (!token) return;
    const Vector3G p = transform()->position();
    float l = 0.0f;
    float t = 0.0f;
    token->WorldToToken(p, l, t);
    // Above 1 the car is past the token's end edge. The same position is tried on the next token,
    // so a fast car can cross several in one step. There is no walk backwards: behind the start
    // edge l just goes below 0.
    while (l > 1.0f) {
        ++lastTokenIndex;
        if (lastTokenIndex < track->Count()) {
            Mark* next = (*track)[lastTokenIndex];
            if (!next) {
                --lastTokenIndex;
                break;
            }
            token = next;
            BlockNode* following = activeBlock ? activeBlock->next : nullptr;
            // Reaching the first token of the next block is what marks the change of block.
            if (following && following->component && token == following->component->firstToken.Get()) {
                activeBlock = following;
                blockWorld = WorldOf(activeBlock);
                SendMessage(msg::OnBlockChanged, {}, OPTIONAL);
            }
            token->WorldToToken(p, l, t);
            continue;
        }
        // Past the end of the branch: the exits of the fork at its tail continue the road. The
        // tail, not activeBlock: after a first fork activeBlock stays on that fork's block.
        BlocksBranch* before = activeBranch;
        EndlessBlock* block = activeBranch->tail ? activeBranch->tail->component.Get() : nullptr;
        BlocksBranch* chosen = nullptr;
        const int linkCount = block ? static_cast<int>(block->links.size()) : 0;
        // i counts exits, so links[i + 1] is read: links[0] is the entry. The first exit with a
        // streamed token that SelectBranch accepts wins.
        for (int i = 0; i + 1 < linkCount; ++i) {
            EndlessBlockLink* link = block->links[static_cast<size_t>(i) + 1].Get();
            BlocksBranch* exit = link ? link->branch : nullptr;
            Mark* first = exit && exit->trackBranch ? (*exit->trackBranch)[0] : nullptr;
            if (!first || !SelectBranch(block, i + 1)) continue;
            chosen = exit;
            Log::Info(fmt::format("Choosed link #{}, Token {}", i, first->name()));
            break;
        }
        if (!chosen) {
            // The road is not streamed that far: the car stays on the last token and its
            // position extrapolates along it.
            lastTokenIndex = track->Count() - 1;
            break;
        }
        activeBranch = chosen;
        lastTokenIndex = 0;
        track = activeBranch->trackBranch.get();
        token = (*track)[0];
        token->WorldToToken(p, l, t);
        if (activeBranch != before) SendMessage(msg::OnBranchChanged, {}, OPTIONAL);
    }
    // Stored only after the walk, so receivers of the block and branch messages above still read
    // the previous token and coordinates.
    tokenLongitudinal = l;
    tokenTrasversal = t;
    lastToken = token;
    token->TokenToWorld(l, t, tokenPos, tokenTan);
    trackPos = track->GetTrackPosition(token, l);
    // Death freezes the run distance while trackPos keeps following the car.
    if (!died) sessionMeters = trackPos - startTrackPos;
}

}  // namespace game
