#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/render/Mesh.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Matrix4x4G.h"
#include "game/foundation/Vector3G.h"

namespace game {

class TrackBranch;

enum class MarkType : int32_t { Rect = 0, Curve = 1 };

// One piece of drivable surface, a straight rectangle or a flat circular arc, addressed by
// (longitudinal, trasversal): 0..1 from the start edge to the end edge, -1..+1 from the left edge
// to the right edge. The token's own frame has its origin in the middle of the start edge.
class Mark : public engine::MonoBehaviour {
public:
    Mark();

    int UniqueId() const { return _uniqueId; }
    // The branch this token was last added to (none before that) and its index there.
    const std::shared_ptr<::game::TrackBranch>& TrackBranch() const { return _trackBranch; }
    int TrackBranchIndex() const { return _trackBranchIndex; }
    bool IsTrackToken() const { return _trackBranchIndex != -1; }

    // Rect: its length; Curve: the arc length of the centre line, in metres.
    float Length() const;
    // A curve keeps its radius and changes its sweep.
    void SetLength(float v);
    // For a curve, the world centre of the arc.
    Vector3G Center() const;

    // Called by TrackBranch::AddToken only.
    void LinkToTrack(std::shared_ptr<::game::TrackBranch> branch, int index);

    void TokenToWorld(float longitudinal, float trasversal, Vector3G& pos, Vector3G& tang) const;
    void WorldToToken(const Vector3G& worldPos, float& longitudinal, float& trasversal) const;
    // A flat box (y = 0) around the surface.
    BoundsG ComputeBounds() const;

    const Matrix4x4G& MatWorld() const { return _matWorld; }
    const Matrix4x4G& MatInvWorld() const { return _matInvWorld; }

    void Awake() override;
    // Gives the object's LevelObject the exact surface box.
    void OnInit();
    // The block holding this token was moved: read the object's matrices again.
    void OnMove();

    // Authoring tools. The mesh gets (numSegments + 1) * 2 world-space vertices along both edges;
    // with `append` they follow what the mesh holds already.
    void CreateMesh(int numSegments, engine::Mesh& mesh, bool append);
    std::unique_ptr<engine::Mesh> CreateMesh(int numSegments);
    // Replaces the box-collider children with "Ground", "WallLeft" and "WallRight" per segment.
    void CreateBoxColliders(int numSegments, float trasversalOffset, float wallsHeight, float depth);

    // Authored.
    MarkType type = MarkType::Rect;
    float lengthOrRadius = 0.0f;  // m: Rect length along z, Curve radius of the centre line
    float width = 0.0f;           // m, edge to edge
    float arcAngle = 0.0f;        // degrees swept, Curve only
    float curveDir = 1.0f;        // +1 turns left (towards -x), -1 right; Curve only
    std::vector<engine::Handle<Mark>> prevLinks;
    std::vector<engine::Handle<Mark>> nextLinks;

private:
    void RefreshMatrices();

    static inline int _uniqueIdCounter = 0;

    int _uniqueId = 0;
    Matrix4x4G _matWorld;
    Matrix4x4G _matInvWorld;
    std::shared_ptr<::game::TrackBranch> _trackBranch;
    int _trackBranchIndex = -1;
};

}  // namespace game
