#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Matrix4x4G.h"
#include "game/foundation/Vector3G.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

class Mark;

// Locates the player car on the streamed road after all movement of the frame: the block branch
// and token it is on, its token coordinates, its track position and the run distance. The car's
// motion is driven elsewhere.
class EndlessPlayer : public engine::MonoBehaviour {
public:
    using BlockNode = EndlessTrackInternal::BlockNode;
    using BlocksBranch = EndlessTrackInternal::BlocksBranch;

    float StartTrackPos() const { return startTrackPos; }
    float SessionMeters() const { return sessionMeters; }
    float TrackPos() const { return trackPos; }
    Vector3G TokenTangent() const { return tokenTan; }
    float TokenTrasversal() const { return tokenTrasversal; }
    float TokenLongitudinal() const { return tokenLongitudinal; }
    const Matrix4x4G& BlockWorld() const { return blockWorld; }
    BlocksBranch* ActiveBranch() const { return activeBranch; }
    BlockNode* ActiveBlock() const { return activeBlock; }
    bool IsDied() const { return died; }
    int LastTokenIndex() const { return lastTokenIndex; }
    Mark* LastToken() const;
    // Run distance, never below 0.
    float Meters() const { return trackPos - startTrackPos > 0.0f ? trackPos - startTrackPos : 0.0f; }

    virtual void StartRunning(BlocksBranch* firstBranch);
    // One point per 20 m of run distance, up to 100.
    virtual int GetDifficultyValue() const;
    // Whether the car takes exit linkIndex of a fork; the first exit is always taken.
    virtual bool SelectBranch(EndlessBlock* block, int linkIndex);

    void EndRunning();
    void OnTutorialEnd() { startTrackPos = trackPos; }
    void OnDie() { died = true; }
    // The streamer dropped `count` tokens from the front of the active branch's token list.
    void OnTokensDropped(const BlocksBranch* branch, int count);

    void LateUpdate() override;

    float tokenLongitudinal = 0.0f;  // on lastToken: 0..1 start to end edge, beyond it between updates
    float tokenTrasversal = 0.0f;    // on lastToken: -1 left edge .. +1 right edge
    int lastTokenIndex = 0;          // index of lastToken in the active branch's track branch
    float trackPos = 0.0f;           // m along the road
    // Not registered: pointers into the streamer's own blocks, and values derived from them on
    // every step.
    Vector3G tokenPos;
    Vector3G tokenTan;
    BlocksBranch* activeBranch = nullptr;
    BlockNode* activeBlock = nullptr;
    Matrix4x4G blockWorld;
    bool died = false;
    float startTrackPos = 0.0f;
    float sessionMeters = 0.0f;  // m: trackPos - startTrackPos while not died
    engine::Handle<Mark> lastToken;

private:
    void TrackStep();
    void SendToCamera(const engine::MessageId& message) const;
};

}  // namespace game
