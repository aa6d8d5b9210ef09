/*
 * Builds the road branches of one block and answers which difficulties its layers accept.
 * AddToBranch hands the walk from firstToken to FillBranch, which appends tokens to the given
 * branch and, at a fork, recurses into a new or recycled branch per path. AddToBranch then turns
 * branch lengths into endTrackPositions, which the end-position getters read, so until it has run
 * they report 0.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/EndlessBlock.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

TR_REGISTER_NAMED(EndlessBlock_Layer, EndlessBlock::Layer, void, "EndlessBlock.Layer") {
    TR_FIELD(name);
    TR_FIELD(perc);
    TR_FIELD(diffMin);
    TR_FIELD(diffMax);
}

// Only authored fields are registered; used, toDelete, activeLayer and endTrackPositions are left
// out.
TR_REGISTER_TYPE(EndlessBlock, MonoBehaviour) {
    TR_FIELD(links);
    TR_FIELD(firstToken);
    TR_FIELD(frequency);
    TR_FIELD(cacheSize);
    TR_FIELD(excludeFromRelax);
    TR_FIELD(id);
    TR_FIELD(layers);
    t.Handler<&EndlessBlock::OnMove>(msg::OnMove);
}

namespace {

// Wipes what a recycled branch kept from its last use. Taking from the back leaves the other
// spares in place.
std::shared_ptr<TrackBranch> TakeBranch(EndlessBlock::BranchList* spares) {
    if (!spares || spares->empty()) return TrackBranch::Create();
    std::shared_ptr<TrackBranch> branch = std::move(spares->back());
    spares->pop_back();
    branch->Clear();
    branch->startLength = 0.0f;
    branch->mask = -1;
    branch->SetLengthScale(1.0f);
    return branch;
}

}  // namespace

void EndlessBlock::Awake() {
    endTrackPositions.assign(static_cast<size_t>(ExitCount()), 0.0f);
    _newBranches.reserve(static_cast<size_t>(ExitCount()));
}

void EndlessBlock::OnMove() { toDelete = false; }

void EndlessBlock::FillBranch(Mark* token, TrackBranch* branch, BranchList& newBranches, BranchList* spares) {
    if (!branch) return;
    // Tokens below this index were on the branch before this call, so the loop test must not count
    // them.
    const int firstIndex = branch->Count();
    while (token) {
        // A token met twice in one fill would be an authored loop that never ends: the road stops.
        // The back reference alone proves nothing: recycled branches and blocks keep old ones.
        const int at = token->TrackBranchIndex();
        if (token->TrackBranch().get() == branch && at >= firstIndex && (*branch)[at] == token) return;
        branch->AddToken(token);
        if (token->nextLinks.empty()) return;
        if (token->nextLinks.size() == 1) {
            token = token->nextLinks[0].Get();
            continue;
        }
        for (const auto& next : token->nextLinks) {
            std::shared_ptr<TrackBranch> exitBranch = TakeBranch(spares);
            // An exit begins where the road before the fork stops: a branch starting at 100 with
            // length 40 gives its exits a start of 140.
            exitBranch->startLength = branch->startLength + branch->Length();
            newBranches.push_back(exitBranch);
            // A null link still leaves its empty branch in the list, so later paths keep their
            // index.
            FillBranch(next.Get(), exitBranch.get(), newBranches, spares);
        }
        return;
    }
}

EndlessBlock::BranchList* EndlessBlock::AddToBranch(TrackBranch* startBranch, BranchList* spares) {
    _newBranches.clear();
    if (!startBranch) return nullptr;
    // Covers a link count that differs from the one Awake saw.
    if (endTrackPositions.size() != static_cast<size_t>(ExitCount()))
        endTrackPositions.assign(static_cast<size_t>(ExitCount()), 0.0f);
    FillBranch(firstToken.Get(), startBranch, _newBranches, spares);
    const float end = startBranch->startLength + startBranch->Length();
    if (_newBranches.empty()) {
        if (!endTrackPositions.empty()) endTrackPositions[0] = end;
        return nullptr;
    }
    // With end at 140, an exit branch of length 25 ends at 165; an exit without a branch gets 140.
    for (size_t i = 0; i < endTrackPositions.size(); ++i)
        endTrackPositions[i] = end + (i < _newBranches.size() ? _newBranches[i]->Length() : 0.0f);
    return &_newBranches;
}

float EndlessBlock::GetEndTrackPosition(int nextLinkIndex) const {
    if (nextLinkIndex < 0 || static_cast<size_t>(nextLinkIndex) >= endTrackPositions.size()) return 0.0f;
    return endTrackPositions[static_cast<size_t>(nextLinkIndex)];
}

float EndlessBlock::GetMaxEndTrackPosition() const {
    float best = 0.0f;
    for (float v : endTrackPositions) best = std::max(best, v);
    return best;
}

// Without layers the reported range is 0 to 100. Otherwise the minimum is capped at 100: layers
// starting at 120 and 150 give 100.
int EndlessBlock::GetDifficultyMin() const {
    if (layers.empty()) return 0;
    int lowest = layers.front().diffMin;
    for (const Layer& l : layers) lowest = std::min(lowest, static_cast<int>(l.diffMin));
    return std::min(lowest, 100);
}

int EndlessBlock::GetDifficultyMax() const {
    if (layers.empty()) return 100;
    int highest = layers.front().diffMax;
    for (const Layer& l : layers) highest = std::max(highest, static_cast<int>(l.diffMax));
    return std::max(highest, 0);
}

bool EndlessBlock::IsDifficultyInRange(int index, int difficulty) const {
    if (index < 0 || static_cast<size_t>(index) >= layers.size()) return false;
    const Layer& l = layers[static_cast<size_t>(index)];
    return l.diffMin <= difficulty && difficulty <= l.diffMax;
}

// A block with no layers, or with relax layers only, accepts no difficulty here.
bool EndlessBlock::IsDifficultyInRange(int difficulty) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].IsRelax() && IsDifficultyInRange(static_cast<int>(i), difficulty)) return true;
    return false;
}

}  // namespace game
