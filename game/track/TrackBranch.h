#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Vector3G.h"

namespace game {

class Mark;

// An ordered run of tokens measured along the track: where the run starts on the track, how
// long it is and where each token starts inside it. Shared by whoever holds it (the block
// chain that fills it, the tokens added to it, a circuit's nodes), so it is always made through
// Create().
class TrackBranch : public std::enable_shared_from_this<TrackBranch> {
    struct Key {
        explicit Key() = default;
    };

public:
    struct BranchToken {
        engine::Handle<Mark> token;
        float startLength = 0.0f;  // unscaled distance from the branch start to the token's start edge

        int CompareTo(const BranchToken& other) const;
        bool operator<(const BranchToken& other) const { return startLength < other.startLength; }
    };

    explicit TrackBranch(Key) {}
    static std::shared_ptr<TrackBranch> Create() { return std::make_shared<TrackBranch>(Key{}); }

    // Unscaled sum of the token lengths added so far, in metres.
    float Length() const { return _length; }
    float LengthScale() const { return _lenScale; }
    void SetLengthScale(float v);

    int Count() const { return static_cast<int>(_branchTokens.size()); }
    // None outside 0..Count-1.
    Mark* operator[](int index) const;
    const std::vector<BranchToken>& BranchTokens() const { return _branchTokens; }
    void Reserve(size_t tokens) { _branchTokens.reserve(tokens); }

    // The tokens keep their back references.
    void Clear();
    void AddToken(Mark* token);
    // Metres from the track start: startLength + scale * (token start inside the branch + Length * l).
    float GetTrackPosition(const Mark* token, float longitudinal) const;
    // The token under a track position (clamped to the branch), with the point at `trasversal`
    // on it; none for an empty branch.
    Mark* EvaluateAt(float offset, float trasversal, Vector3G& pos, Vector3G& tang) const;
    int CompareTo(const TrackBranch& other) const;
    bool operator<(const TrackBranch& other) const { return startLength < other.startLength; }

    float startLength = 0.0f;  // track position at which the branch begins, metres
    int mask = -1;             // category bits tested against search masks

private:
    float _lenScale = 1.0f;
    float _invLenScale = 1.0f;
    float _length = 0.0f;
    std::vector<BranchToken> _branchTokens;
};

}  // namespace game
