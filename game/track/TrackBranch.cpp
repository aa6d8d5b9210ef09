/*
 * Stores tokens with their running start lengths and converts between track positions and points
 * on a token. Lengths inside the branch stay unscaled: GetTrackPosition() applies the scale and
 * EvaluateAt() undoes it. Tokens must be added in track order, since AddToken() starts each one
 * where the last ended, and the binary search relies on ascending starts.
 */
#include "game/track/TrackBranch.h"

#include <algorithm>

#include "game/track/Mark.h"

namespace game {

namespace {

int CompareFloats(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int TrackBranch::BranchToken::CompareTo(const BranchToken& other) const {
    return CompareFloats(startLength, other.startLength);
}

void TrackBranch::SetLengthScale(float v) {
    // Must not be 0, because the reciprocal is kept for EvaluateAt().
    _lenScale = v;
    _invLenScale = 1.0f / v;
}

Mark* TrackBranch::operator[](int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return _branchTokens[static_cast<size_t>(index)].token.Get();
}

void TrackBranch::Clear() {
    _length = 0.0f;
    _branchTokens.clear();
}

void TrackBranch::AddToken(Mark* token) {
    if (!token) return;
    // Linked before the push, while Count() is still the index the token is about to take.
    token->LinkToTrack(shared_from_this(), Count());
    _branchTokens.push_back({token, _length});
    _length += token->Length();
}

float TrackBranch::GetTrackPosition(const Mark* token, float longitudinal) const {
    if (!token) return startLength;
    const int index = token->TrackBranchIndex();
    // A token that is not in this branch has no start here; it is measured from the branch start.
    const float tokenStart =
        index >= 0 && index < Count() ? _branchTokens[static_cast<size_t>(index)].startLength : 0.0f;
    // With startLength 100, scale 1.25 and a 20 m token starting at 40, longitudinal 0.5 gives 100
    // + 1.25 * 50 = 162.5.
    return startLength + _lenScale * (tokenStart + token->Length() * longitudinal);
}

Mark* TrackBranch::EvaluateAt(float offset, float trasversal, Vector3G& pos, Vector3G& tang) const {
    if (_branchTokens.empty()) {
        pos = Vector3G::zero();
        tang = Vector3G::zero();
        return nullptr;
    }
    const float key = (offset - startLength) * _invLenScale;
    // The entry starting exactly at `key` yields the end of the one before it: the same point.
    auto it = std::lower_bound(_branchTokens.begin(), _branchTokens.end(), key,
                               [](const BranchToken& entry, float k) { return entry.startLength < k; });
    // With starts 0, 20 and 50, key 30 finds the entry at 50 and steps back to the one at 20. The
    // clamp keeps a key of 0 or less on the first token.
    const int index = std::clamp(static_cast<int>(it - _branchTokens.begin()) - 1, 0, Count() - 1);
    const BranchToken& entry = _branchTokens[static_cast<size_t>(index)];
    Mark* token = entry.token.Get();
    if (!token) {
        pos = Vector3G::zero();
        tang = Vector3G::zero();
        return nullptr;
    }
    const float length = token->Length();
    // A token without length is read at its start, which avoids dividing by zero.
    const float l = length > 0.0f ? std::clamp((key - entry.startLength) / length, 0.0f, 1.0f) : 0.0f;
    token->TokenToWorld(l, trasversal, pos, tang);
    return token;
}

int TrackBranch::CompareTo(const TrackBranch& other) const { return CompareFloats(startLength, other.startLength); }

}  // namespace game
