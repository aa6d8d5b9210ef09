/*
 * Maps between world positions and the (longitudinal, trasversal) coordinates of a straight or
 * curved piece of road, and derives its bounds, mesh and box colliders from that mapping. The
 * conversions work on cached matrices, which Awake, OnMove and the authoring tools refresh from
 * the transform; they must be current before a curve is measured or a point converted. Once the
 * LevelObject on the same object has been placed, msg::OnInit replaces its box with the exact
 * surface box.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/Mark.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/foundation/MathC.h"
#include "game/foundation/QuaternionG.h"
#include "game/track/LevelObject.h"
#include "game/track/TrackBranch.h"

namespace game {

TR_REGISTER_TYPE(Mark, MonoBehaviour) {
    TR_FIELD(type);
    TR_FIELD(lengthOrRadius);
    TR_FIELD(width);
    TR_FIELD(arcAngle);
    TR_FIELD(curveDir);
    TR_FIELD(prevLinks);
    TR_FIELD(nextLinks);
    t.Handler<&Mark::OnInit>(msg::OnInit);
    t.Handler<&Mark::OnMove>(msg::OnMove);
}

namespace {

// Yaw of a direction in degrees, positive from +z towards +x.
float Heading(const Vector3G& dir) { return std::atan2(dir.x, dir.z) * MathC::ToDegrees; }

// Only x and z grow; the boxes here are flat and keep y at 0.
void Encapsulate(BoundsG& box, const Vector3G& p) {
    box.min.x = std::min(box.min.x, p.x);
    box.min.z = std::min(box.min.z, p.z);
    box.max.x = std::max(box.max.x, p.x);
    box.max.z = std::max(box.max.z, p.z);
}

// The box starts inside out, so the first point added sets both its minimum and its maximum.
BoundsG EmptyFlatBox() {
    constexpr float LARGEST = std::numeric_limits<float>::max();
    BoundsG box;
    box.min = {LARGEST, 0.0f, LARGEST};
    box.max = {-LARGEST, 0.0f, -LARGEST};
    return box;
}

}  // namespace

// Ids follow the order of construction, starting at 0.
Mark::Mark() : _uniqueId(_uniqueIdCounter++) {}

float Mark::Length() const {
    switch (type) {
        case MarkType::Rect:
            return lengthOrRadius;
        case MarkType::Curve:
            // A sweep of 90 degrees at radius 20 gives about 1.571 * 20 = 31.4 m.
            return arcAngle * MathC::ToRadians * lengthOrRadius;
    }
    return 0.0f;
}

void Mark::SetLength(float v) {
    switch (type) {
        case MarkType::Rect:
            lengthOrRadius = v;
            break;
        case MarkType::Curve:
            arcAngle = v / (lengthOrRadius * MathC::ToRadians);
            break;
    }
}

Vector3G Mark::Center() const {
    // The centre lies one radius to the side the curve turns to: local x = -20 for a left turn of
    // radius 20, +20 for a right turn.
    return _matWorld.position() - _matWorld.MultiplyVector(Vector3G::right()) * (lengthOrRadius * curveDir);
}

void Mark::LinkToTrack(std::shared_ptr<::game::TrackBranch> branch, int index) {
    _trackBranch = std::move(branch);
    _trackBranchIndex = index;
}

void Mark::TokenToWorld(float longitudinal, float trasversal, Vector3G& pos, Vector3G& tang) const {
    const float r = lengthOrRadius;
    switch (type) {
        case MarkType::Rect:
            // With width 10 and length 40, (0.5, 1) becomes local x = 5, z = 20.
            pos = _matWorld.MultiplyPoint3x4(Vector3G::right() * (width * trasversal * 0.5f) +
                                             Vector3G::forward() * (r * longitudinal));
            tang = _matWorld.MultiplyVector(Vector3G::forward());
            return;
        case MarkType::Curve: {
            // A positive yaw turns +z towards +x, so a left turn (curveDir +1) needs a negative
            // angle.
            const float theta = -(arcAngle * curveDir * longitudinal);
            const QuaternionG rot = QuaternionG::AngleAxis(theta, Vector3G::up());
            const Matrix4x4G toCenter =
                Matrix4x4G::TRS(Vector3G::right() * (-curveDir * r), QuaternionG::identity(), Vector3G::one());
            const Matrix4x4G turn = Matrix4x4G::TRS(Vector3G::zero(), rot, Vector3G::one());
            // Read from right to left: the point is set out from the arc's centre, turned about
            // it, moved into the token's frame and then into the world. For a left turn of 90
            // degrees at radius 20, the centre line's end starts as x = 20, turns to z = 20 and
            // lands at local (-20, 0, 20).
            pos = (_matWorld * toCenter * turn)
                      .MultiplyPoint3x4(Vector3G::right() * (width * trasversal * 0.5f + curveDir * r));
            tang = (_matWorld * turn).MultiplyVector(Vector3G::forward());
            return;
        }
    }
    pos = Vector3G::zero();
    tang = Vector3G::zero();
}

void Mark::WorldToToken(const Vector3G& worldPos, float& longitudinal, float& trasversal) const {
    switch (type) {
        case MarkType::Rect: {
            const Vector3G p = _matInvWorld.MultiplyPoint3x4(worldPos);
            // The result is not clamped: a point before the start edge gives a negative value, one
            // past the end edge a value above 1.
            longitudinal = Vector3G::Dot(p, Vector3G::forward()) / lengthOrRadius;
            trasversal = 2.0f * Vector3G::Dot(p, Vector3G::right()) / width;
            return;
        }
        case MarkType::Curve: {
            const Vector3G c = Center();
            Vector3G a = _matWorld.position() - c;
            Vector3G b = worldPos - c;
            // Height is dropped so that only the position on the ground plane counts for the angle
            // and the distance.
            a.y = 0.0f;
            b.y = 0.0f;
            const float side = Vector3G::Dot(Vector3G::Cross(a, b), Vector3G::up()) < 0.0f ? -1.0f : 1.0f;
            longitudinal = Vector3G::Angle(a, b) / arcAngle;
            // The angle has no sign, so the side tells whether the point lies before the start
            // edge. Moving forward on a left turn gives side -1 against curveDir +1, so equal
            // signs mean behind the start.
            if (side == curveDir) longitudinal = -longitudinal;
            // The outer edge is the right one on a left turn and the left one on a right turn,
            // hence the factor curveDir. With radius 20 and width 10, a distance of 25 gives +1 on
            // a left turn and -1 on a right turn.
            trasversal = curveDir * 2.0f * (b.magnitude() - lengthOrRadius) / width;
            return;
        }
    }
    longitudinal = 0.0f;
    trasversal = 0.0f;
}

BoundsG Mark::ComputeBounds() const {
    BoundsG box = EmptyFlatBox();
    switch (type) {
        case MarkType::Rect: {
            // The straight case reads the transform afresh when there is an object, while the
            // curve goes through TokenToWorld and so uses the cached _matWorld.
            const Matrix4x4G world = gameObject() ? Matrix4x4G(transform()->localToWorldMatrix()) : _matWorld;
            const float hw = width * 0.5f;
            Encapsulate(box, world.MultiplyPoint3x4(-hw, 0.0f, 0.0f));
            Encapsulate(box, world.MultiplyPoint3x4(hw, 0.0f, 0.0f));
            Encapsulate(box, world.MultiplyPoint3x4(-hw, 0.0f, lengthOrRadius));
            Encapsulate(box, world.MultiplyPoint3x4(hw, 0.0f, lengthOrRadius));
            break;
        }
        case MarkType::Curve: {
            Vector3G pos, tang;
            // Both edges are added at each position, because they share a centre and reach their
            // extremes at the same longitudinal value.
            auto addEdges = [&](float l) {
                TokenToWorld(l, -1.0f, pos, tang);
                Encapsulate(box, pos);
                TokenToWorld(l, 1.0f, pos, tang);
                Encapsulate(box, pos);
            };
            addEdges(0.0f);
            addEdges(1.0f);
            // The arc reaches its extremes where the heading crosses a multiple of 90 degrees; past a
            // full turn the points repeat, so four crossings are enough.
            const float startHeading = Heading(_matWorld.MultiplyVector(Vector3G::forward()));
            const float sweep = -arcAngle * curveDir;
            // A zero sweep would divide by zero below, and one that is not finite has no usable
            // crossings; the two end edges then make up the box.
            if (sweep != 0.0f && std::isfinite(sweep)) {
                const float lo = std::min(startHeading, startHeading + sweep);
                const float hi = std::max(startHeading, startHeading + sweep);
                // The first multiple of 90 above lo. A start heading of 45 with a sweep of -90
                // gives lo = -45, hi = 45 and k = 0, so the one crossing is at (0 - 45) / -90 =
                // 0.5, halfway along.
                float k = std::floor(lo / 90.0f) + 1.0f;
                for (int n = 0; n < 4 && k * 90.0f < hi; ++n, k += 1.0f) {
                    // Rounding in the division can leave k on lo itself, which is an end already
                    // added.
                    if (k * 90.0f <= lo) continue;
                    addEdges((k * 90.0f - startHeading) / sweep);
                }
            }
            break;
        }
        default:
            break;
    }
    box.min.y = 0.0f;
    box.max.y = 0.0f;
    return box;
}

void Mark::Awake() { RefreshMatrices(); }

void Mark::OnInit() {
    // SetBounds also moves the object to another cell if the new box calls for it.
    if (LevelObject* levelObject = GetComponent<LevelObject>()) levelObject->SetBounds(ComputeBounds());
}

void Mark::OnMove() { RefreshMatrices(); }

void Mark::RefreshMatrices() {
    // Without an object the matrices keep their present values.
    if (!gameObject()) return;
    _matWorld = Matrix4x4G(transform()->localToWorldMatrix());
    // The two matrices must change together, since the collider layout converts out with one and
    // back with the other.
    _matInvWorld = _matWorld.inverseFast();
}

void Mark::CreateMesh(int numSegments, engine::Mesh& mesh, bool append) {
    // The tool may run before Awake or after the object was moved, so the cached matrices are not
    // relied on. With fewer than one segment the mesh is left as it was, not even cleared.
    RefreshMatrices();
    if (numSegments < 1) return;
    if (!append) mesh.Clear();
    // Taken after the optional clear, so the new triangles are offset past the vertices already
    // there.
    const auto first = static_cast<int32_t>(mesh.vertices.size());
    const auto count = static_cast<size_t>(numSegments + 1) * 2;
    mesh.vertices.reserve(mesh.vertices.size() + count);
    Vector3G pos, tang;
    // One more row than segments, as neighbouring segments share the row between them.
    for (int i = 0; i <= numSegments; ++i) {
        const float l = static_cast<float>(i) / static_cast<float>(numSegments);
        TokenToWorld(l, -1.0f, pos, tang);
        mesh.vertices.push_back(pos);
        TokenToWorld(l, 1.0f, pos, tang);
        mesh.vertices.push_back(pos);
    }
    mesh.triangles.reserve(mesh.triangles.size() + static_cast<size_t>(numSegments) * 6);
    for (int s = 0; s < numSegments; ++s) {
        const int32_t k = first + 2 * s;
        // k and k + 1 are the left and right start of the segment, k + 2 and k + 3 its left and
        // right end. The order makes both triangles face up. For the second segment of an empty
        // mesh, k = 2 gives 2, 5, 3 and 5, 2, 4.
        for (int32_t index : {k, k + 3, k + 1, k + 3, k, k + 2}) mesh.triangles.push_back(index);
    }
    // Other per-vertex arrays the mesh already carries must keep its length.
    if (!mesh.uv.empty()) mesh.uv.resize(mesh.vertices.size());
    if (!mesh.uv2.empty()) mesh.uv2.resize(mesh.vertices.size());
    if (!mesh.colors.empty()) mesh.colors.resize(mesh.vertices.size(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

std::unique_ptr<engine::Mesh> Mark::CreateMesh(int numSegments) {
    auto mesh = std::make_unique<engine::Mesh>(name());
    CreateMesh(numSegments, *mesh, false);
    return mesh;
}

void Mark::CreateBoxColliders(int numSegments, float trasversalOffset, float wallsHeight, float depth) {
    if (numSegments < 1 || !gameObject()) return;
    RefreshMatrices();
    engine::Transform* self = transform();

    // Collected first and destroyed afterwards, because destroying a child at once would change
    // the list being walked.
    std::vector<engine::GameObject*> stale;
    for (engine::Transform* child : self->Children())
        if (child->gameObject()->GetComponent<engine::BoxCollider>()) stale.push_back(child->gameObject());
    for (engine::GameObject* go : stale) engine::Object::DestroyImmediate(go);

    // Everything is laid out in the token object's own frame, so the boxes follow its scale too.
    auto local = [&](float l, float t) {
        Vector3G pos, tang;
        TokenToWorld(l, t, pos, tang);
        return _matInvWorld.MultiplyPoint3x4(pos);
    };
    auto place = [&](const char* childName, const Vector3G& from, const Vector3G& to, const Vector3G& size,
                     const Vector3G& center) {
        engine::GameObject* go = engine::GameObject::Create(childName, gameObject()->scene());
        go->SetLayer(gameObject()->layer());
        go->transform()->SetParent(self, false);
        const Vector3G along = to - from;
        go->transform()->SetLocalPosition((from + to) * 0.5f);
        // Only the yaw of the chord is applied, so the box's z axis runs along the segment and the
        // box stays upright in the parent's frame.
        go->transform()->SetLocalRotation(QuaternionG::AngleAxis(Heading(along), Vector3G::up()));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetCenter(center);
    };

    // The offset counts in half widths: with width 10, an offset of 0.1 puts each wall 0.5 m
    // outside the road's edge.
    const float leftT = -1.0f - trasversalOffset;
    const float rightT = 1.0f + trasversalOffset;
    // Added to each box's length, 0.1 at either end, so that neighbouring boxes overlap along a
    // straight.
    constexpr float PADDING = 0.2f;
    for (int i = 0; i < numSegments; ++i) {
        const float l0 = static_cast<float>(i) / static_cast<float>(numSegments);
        const float l1 = static_cast<float>(i + 1) / static_cast<float>(numSegments);
        const Vector3G left0 = local(l0, leftT), left1 = local(l1, leftT);
        const Vector3G right0 = local(l0, rightT), right1 = local(l1, rightT);
        const Vector3G mid0 = (left0 + right0) * 0.5f, mid1 = (left1 + right1) * 0.5f;
        // The mean of the widths at both ends of the segment, walls' offset included, so the
        // ground reaches to the walls.
        const float span = (Vector3G::Distance(left0, right0) + Vector3G::Distance(left1, right1)) * 0.5f;

        // The ground's top face lies on the road; the walls stand on the edges, outside the road.
        place("Ground", mid0, mid1, {span, depth, Vector3G::Distance(mid0, mid1) + PADDING},
              {0.0f, -depth * 0.5f, 0.0f});
        // The centre is shifted by half the size, so the box covers local x from -depth to 0 and y
        // from 0 to wallsHeight; the right wall mirrors this in x.
        place("WallLeft", left0, left1, {depth, wallsHeight, Vector3G::Distance(left0, left1) + PADDING},
              {-depth * 0.5f, wallsHeight * 0.5f, 0.0f});
        place("WallRight", right0, right1, {depth, wallsHeight, Vector3G::Distance(right0, right1) + PADDING},
              {depth * 0.5f, wallsHeight * 0.5f, 0.0f});
    }
}

}  // namespace game
