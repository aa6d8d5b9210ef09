/*
 * Checks how track tokens map between their own coordinates (l along the token, t across it) and
 * world space, and how lengths, bounds, meshes, box colliders and token searches follow from that
 * mapping. The first fixture builds tokens on game objects and exercises them one at a time,
 * mostly against hand-computed points. The derived fixture links four tokens into a chain and
 * searches it through a MarkManager, by walking the links from a start token or by letting a
 * LevelManager supply one. Set-up order matters throughout: a token's transform is placed before
 * its Mark is added, and level objects are in place before the level is initialized.
 */
#include <gtest/gtest.h>

#include "GeometryExpect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/MathC.h"
#include "game/track/LevelManager.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "game/track/TrackBranch.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace tokentest {

using namespace engine;
using game::BoundsG;
using game::LevelManager;
using game::LevelObject;
using game::Mark;
using game::MarkManager;
using game::MarkType;
using game::MathC;
using game::TrackBranch;
using game::Vector3G;

using tracktest::ExpectNear;
using tracktest::TOL;

// Tests fill this with positional brace lists, so the field order is part of every table below.
// Swapping two of the floats would still compile and quietly change the shapes.
struct TokenShape {
    MarkType type;
    // The length in metres for a Rect, the centre-line radius for a Curve.
    float lengthOrRadius;
    // Full width: t = -1 and t = +1 lie half of it to the left and right of the centre line, so a
    // width of 4 puts the edges at -2 and +2.
    float width;
    // Degrees swept by a Curve from l = 0 to l = 1; the Rect shapes here leave it at 0.
    float arcAngle = 0.0f;
    // +1 bends a Curve to the left, -1 to the right; the arc's centre lies on that same side.
    float curveDir = 1.0f;
    Vector3G position;
    float yaw = 0.0f;  // degrees about the world up axis
};

// Builds tokens without a level or a manager, so geometry can be tested on its own. Tokens start
// unlinked and outside any branch until a test connects them.
class TokenTest : public testsupport::HeadlessTest {
protected:
    Mark* MakeToken(const std::string& name, const TokenShape& shape) {
        GameObject* go = Make(name);
        // The transform has to be set before the Mark is added: a token keeps the matrices it read
        // then, and a later move goes unnoticed until OnMove is sent. The shape fields can follow
        // afterwards because the mapping reads them when it is called.
        go->transform()->SetPosition(shape.position);
        go->transform()->SetRotation(Quaternion::Euler(Vector3(0.0f, shape.yaw, 0.0f)));
        Mark* mark = go->AddComponent<Mark>();
        mark->type = shape.type;
        mark->lengthOrRadius = shape.lengthOrRadius;
        mark->width = shape.width;
        mark->arcAngle = shape.arcAngle;
        mark->curveDir = shape.curveDir;
        return mark;
    }
    Mark* MakeRect(const std::string& name, float length, float width, Vector3G position = {}, float yaw = 0.0f) {
        return MakeToken(name, {MarkType::Rect, length, width, 0.0f, 1.0f, position, yaw});
    }
    // Records the link on both tokens, since a search walks nextLinks and prevLinks alike. With
    // one side missing, a walk could pass from one token to the other but not back.
    static void Chain(Mark* from, Mark* to) {
        from->nextLinks.emplace_back(to);
        to->prevLinks.emplace_back(from);
    }
};

// With length 10 and width 4, l = 0.5 gives z = 0.5 * 10 = 5 and t = 1 gives x = 1 * 4 / 2 = 2.
// The inverse has to return the same pair from that point.
TEST_F(TokenTest, RectMapsTheCornerOfItsRightEdgeBothWays) {
    Mark* rect = MakeRect("rect", 10.0f, 4.0f);
    Vector3G pos, tang;
    rect->TokenToWorld(0.5f, 1.0f, pos, tang);
    ExpectNear(pos, {2.0f, 0.0f, 5.0f});
    ExpectNear(tang, {0.0f, 0.0f, 1.0f});
    float l = 0.0f, t = 0.0f;
    rect->WorldToToken({2.0f, 0.0f, 5.0f}, l, t);
    EXPECT_NEAR(l, 0.5f, TOL);
    EXPECT_NEAR(t, 1.0f, TOL);
    // Linear, so it extrapolates beyond the surface.
    rect->TokenToWorld(1.5f, -2.0f, pos, tang);
    // l = 1.5 gives z = 15 and t = -2 gives x = -2 * 2 = -4; neither coordinate is clamped to the
    // surface.
    ExpectNear(pos, {-4.0f, 0.0f, 15.0f});
}

// A left turn of radius 20 that starts at the origin facing +z has its centre at (-20, 0, 0).
// After 90 degrees the centre line is 20 m in front of that centre in z, at (-20, 0, 20), and the
// heading has swung from +z to -x.
TEST_F(TokenTest, QuarterCurveToTheLeftEndsFacingMinusX) {
    Mark* curve = MakeToken("curve", {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {}, 0.0f});
    Vector3G pos, tang;
    curve->TokenToWorld(1.0f, 0.0f, pos, tang);
    ExpectNear(pos, {-20.0f, 0.0f, 20.0f});
    ExpectNear(tang, {-1.0f, 0.0f, 0.0f});
    // Radius times angle in radians: 20 * pi / 2 = 10 * pi, about 31.4 m.
    EXPECT_NEAR(curve->Length(), 10.0f * 3.14159265f, 1e-3f);
    ExpectNear(curve->Center(), {-20.0f, 0.0f, 0.0f});

    float l = 0.0f, t = 0.0f;
    // 0.1 m behind the start is about -0.1 / 31.4 = -0.003 in l. The pair of limits catches an
    // angle that wraps round, which would give a large value instead of a small negative one.
    curve->WorldToToken({0.0f, 0.0f, -0.1f}, l, t);
    EXPECT_LT(l, 0.0f) << "just behind the start edge";
    EXPECT_GT(l, -0.01f);
    curve->TokenToWorld(0.5f, 0.0f, pos, tang);
    curve->WorldToToken(pos, l, t);
    EXPECT_NEAR(t, 0.0f, TOL) << "on the centre line";
    EXPECT_NEAR(l, 0.5f, TOL);
    // The point is 21 m from the centre, 1 m more than the radius, and half the width is 2 m, so t
    // = 1 / 2. It is positive because the outer side of a left turn is the right side.
    curve->WorldToToken({1.0f, 0.0f, 0.0f}, l, t);
    EXPECT_NEAR(t, 0.5f, TOL) << "1 m outside the centre line, away from the centre";
    EXPECT_NEAR(l, 0.0f, TOL);
}

TEST_F(TokenTest, CurveToTheRightMirrorsTheLeftOne) {
    Mark* curve = MakeToken("curve", {MarkType::Curve, 20.0f, 4.0f, 90.0f, -1.0f, {}, 0.0f});
    Vector3G pos, tang;
    // The centre is now at (20, 0, 0), so x changes sign against the left turn while z stays. The
    // sign of t does not flip with the turn: +1 still means right, which leaves the edge at radius
    // 20 - 2 = 18 below.
    curve->TokenToWorld(1.0f, 0.0f, pos, tang);
    ExpectNear(pos, {20.0f, 0.0f, 20.0f});
    ExpectNear(tang, {1.0f, 0.0f, 0.0f});
    // The right edge (t = +1) is the inner edge of a right turn.
    curve->TokenToWorld(1.0f, 1.0f, pos, tang);
    ExpectNear(pos, {20.0f, 0.0f, 18.0f});
    ExpectNear(curve->Center(), {20.0f, 0.0f, 0.0f});
}

// Maps token coordinates to the world and back on turned and shifted tokens, so a mistake that
// cancels out at the origin with no yaw shows up here. The arcs turn both ways, the longest
// through 170 degrees.
TEST_F(TokenTest, MappingsRoundTripOnPlacedTokens) {
    const TokenShape tokens[] = {
        {MarkType::Rect, 12.0f, 6.0f, 0.0f, 1.0f, {3.0f, 1.0f, -7.0f}, 30.0f},
        {MarkType::Rect, 5.0f, 13.5f, 0.0f, 1.0f, {-40.0f, 0.0f, 250.0f}, -135.0f},
        {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {MarkType::Curve, 35.0f, 13.5f, 60.0f, -1.0f, {10.0f, 2.0f, 100.0f}, 45.0f},
        {MarkType::Curve, 15.0f, 8.0f, 170.0f, 1.0f, {-5.0f, 0.0f, 5.0f}, 200.0f},
    };
    // Pairs of l and t covering the start, the end, both edges and the inside, all within the
    // surface.
    const float coords[][2] = {{0.0f, 0.0f}, {1.0f, 0.0f},  {0.5f, 1.0f},   {0.25f, -1.0f},
                               {0.9f, 0.3f}, {0.1f, -0.7f}, {0.75f, 0.95f}, {0.5f, -0.5f}};
    int index = 0;
    for (const TokenShape& shape : tokens) {
        Mark* token = MakeToken("token" + std::to_string(index++), shape);
        for (const auto& c : coords) {
            Vector3G pos, tang;
            token->TokenToWorld(c[0], c[1], pos, tang);
            // The tokens are turned about the up axis alone, so every surface point keeps the
            // height of the token's position.
            EXPECT_NEAR(pos.y, shape.position.y, TOL) << "the surface is flat";
            EXPECT_NEAR(tang.magnitude(), 1.0f, TOL);
            float l = 0.0f, t = 0.0f;
            token->WorldToToken(pos, l, t);
            EXPECT_NEAR(l, c[0], 1e-4f) << "token " << index << " at (" << c[0] << ", " << c[1] << ")";
            EXPECT_NEAR(t, c[1], 1e-4f) << "token " << index << " at (" << c[0] << ", " << c[1] << ")";
        }
    }
}

TEST_F(TokenTest, CurveCentreLinePointsKeepTheRadiusFromTheCentre) {
    // The start is at (5, 0, 3) and the turn goes right, so the centre lies 25 m along the token's
    // own right axis instead of a world axis. That shows Center() applies the token's rotation.
    Mark* curve = MakeToken("curve", {MarkType::Curve, 25.0f, 6.0f, 120.0f, -1.0f, {5.0f, 0.0f, 3.0f}, 90.0f});
    // Turned 90 degrees, the token's right points along -z.
    ExpectNear(curve->Center(), {5.0f, 0.0f, 3.0f - 25.0f});
    for (float l : {0.0f, 0.3f, 0.6f, 1.0f}) {
        Vector3G pos, tang;
        curve->TokenToWorld(l, 0.0f, pos, tang);
        EXPECT_NEAR(Vector3G::Distance(pos, curve->Center()), 25.0f, 1e-3f);
        // A tangent to a circle is at right angles to the radius, so the dot product is zero at
        // any l, whichever way the curve turns.
        EXPECT_NEAR(Vector3G::Dot(tang, pos - curve->Center()), 0.0f, 1e-3f) << "tangent is perpendicular";
    }
}

// A Rect stores its length directly, while a Curve keeps its radius and turns a new length into a
// new angle. A type that is neither yields zeros and ignores writes.
TEST_F(TokenTest, LengthReadsAndWritesPerType) {
    Mark* rect = MakeRect("rect", 10.0f, 4.0f);
    rect->SetLength(18.0f);
    EXPECT_FLOAT_EQ(rect->lengthOrRadius, 18.0f);
    EXPECT_FLOAT_EQ(rect->Length(), 18.0f);

    Mark* curve = MakeToken("curve", {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {}, 0.0f});
    // The angle is length / radius = 20 * pi / 20 = pi radians, stored as 180 degrees. The arc
    // doubles from the initial 90 degrees without moving its centre.
    curve->SetLength(20.0f * 3.14159265f);
    EXPECT_FLOAT_EQ(curve->lengthOrRadius, 20.0f) << "the radius stays";
    EXPECT_NEAR(curve->arcAngle, 180.0f, 1e-3f);
    EXPECT_NEAR(curve->Length(), 20.0f * 3.14159265f, 1e-3f);

    Mark* odd = MakeToken("odd", {static_cast<MarkType>(7), 10.0f, 4.0f, 90.0f, 1.0f, {}, 0.0f});
    EXPECT_EQ(odd->Length(), 0.0f);
    odd->SetLength(5.0f);
    EXPECT_EQ(odd->lengthOrRadius, 10.0f);
    // Outputs start with non-zero values, so the checks prove that an unknown type writes zeros
    // and does not just leave the arguments alone.
    Vector3G pos(1, 2, 3), tang(1, 2, 3);
    odd->TokenToWorld(0.5f, 0.5f, pos, tang);
    EXPECT_EQ(pos, Vector3G::zero());
    EXPECT_EQ(tang, Vector3G::zero());
    float l = 9.0f, t = 9.0f;
    odd->WorldToToken({1.0f, 0.0f, 1.0f}, l, t);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // No point is enclosed for an unknown type, so x and z stay inverted, with min at the largest
    // float and max at its negative, while y is 0. Code that uses such a box must not expect min
    // <= max.
    BoundsG box = odd->ComputeBounds();
    EXPECT_EQ(box.min, Vector3G(3.4028235e38f, 0.0f, 3.4028235e38f));
    EXPECT_EQ(box.max, Vector3G(-3.4028235e38f, 0.0f, -3.4028235e38f));
}

TEST_F(TokenTest, IdsAreUniqueAndBranchLinksStartEmpty) {
    Mark* a = MakeRect("a", 1.0f, 1.0f);
    Mark* b = MakeRect("b", 1.0f, 1.0f);
    // Ids grow in the order the tokens are created; the test relies on that order and not on
    // particular values.
    EXPECT_GT(b->UniqueId(), a->UniqueId());
    EXPECT_EQ(a->TrackBranch(), nullptr);
    EXPECT_EQ(a->TrackBranchIndex(), -1);
    EXPECT_FALSE(a->IsTrackToken());
    auto branch = TrackBranch::Create();
    // Adding a token to a branch also sets the token's own branch and index, counted from 0 in the
    // order of the calls: a gets 0 and b gets 1.
    branch->AddToken(a);
    branch->AddToken(b);
    EXPECT_EQ(b->TrackBranch(), branch);
    EXPECT_EQ(b->TrackBranchIndex(), 1);
    EXPECT_TRUE(b->IsTrackToken());
}

// Brute force: the extremes of many samples along both edges.
BoundsG SampledBounds(const Mark* token) {
    BoundsG box;
    box.Reset();
    // The steps are fine enough for the 1e-2 tolerance of the caller. In its longest arc, 500
    // degrees with an outer radius of 17.5 m, a step is 0.125 degrees, and the true extreme is
    // missed by about 0.00001 m at worst.
    for (int i = 0; i <= 4000; ++i) {
        // Both edges are needed: on an arc the inner edge can supply an extreme as well as the
        // outer one. Only x and z are widened, so y keeps whatever Reset() gave it.
        for (float t : {-1.0f, 1.0f}) {
            Vector3G pos, tang;
            token->TokenToWorld(static_cast<float>(i) / 4000.0f, t, pos, tang);
            box.min.x = std::min(box.min.x, pos.x);
            box.min.z = std::min(box.min.z, pos.z);
            box.max.x = std::max(box.max.x, pos.x);
            box.max.z = std::max(box.max.z, pos.z);
        }
    }
    return box;
}

// Compares the computed box with the sampled one over straight, turned and curved tokens. The 500
// degree arc goes past a full turn, where the box has to span the whole outer circle and more
// sweep must not widen it.
TEST_F(TokenTest, BoundsEncloseTheWholeSurfaceInTheGroundPlane) {
    const TokenShape tokens[] = {
        {MarkType::Rect, 10.0f, 4.0f, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {MarkType::Rect, 20.0f, 6.0f, 0.0f, 1.0f, {5.0f, 3.0f, -2.0f}, 45.0f},
        // Headings crossing 90 degrees (starting at 60, turning right) and crossing 0 or 180.
        {MarkType::Curve, 30.0f, 6.0f, 60.0f, -1.0f, {0.0f, 0.0f, 0.0f}, 60.0f},
        {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {10.0f, 0.0f, 10.0f}, 45.0f},
        {MarkType::Curve, 20.0f, 4.0f, 200.0f, 1.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {MarkType::Curve, 15.0f, 5.0f, 300.0f, -1.0f, {-3.0f, 1.0f, 7.0f}, 10.0f},
        {MarkType::Curve, 15.0f, 5.0f, 500.0f, 1.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    int index = 0;
    for (const TokenShape& shape : tokens) {
        Mark* token = MakeToken("token" + std::to_string(index++), shape);
        BoundsG box = token->ComputeBounds();
        BoundsG sampled = SampledBounds(token);
        // The box stays at y = 0 even for the tokens placed at heights 3 and 1, so it describes
        // the ground plane and not the token's height.
        EXPECT_EQ(box.min.y, 0.0f);
        EXPECT_EQ(box.max.y, 0.0f);
        ExpectNear({box.min.x, 0.0f, box.min.z}, {sampled.min.x, 0.0f, sampled.min.z}, 1e-2f);
        ExpectNear({box.max.x, 0.0f, box.max.z}, {sampled.max.x, 0.0f, sampled.max.z}, 1e-2f);
    }
}

TEST_F(TokenTest, ArcCrossingAHeadingOfNinetyReachesBeyondItsEndPoints) {
    // From heading 60 to 120 around a centre on the right: the outer (left) edge reaches its
    // largest z at heading 90.
    Mark* curve = MakeToken("curve", {MarkType::Curve, 30.0f, 6.0f, 60.0f, -1.0f, {}, 60.0f});
    Vector3G start, end, tang;
    curve->TokenToWorld(0.0f, -1.0f, start, tang);
    curve->TokenToWorld(1.0f, -1.0f, end, tang);
    BoundsG box = curve->ComputeBounds();
    Vector3G centre = curve->Center();
    // The outer edge has radius 30 + 6 / 2 = 33. At headings 60 and 120 it lies 33 * sin(60),
    // about 28.6 m, beyond the centre in z, and at 90 the full 33 m. A box built from the end
    // points alone would fall some 4.4 m short.
    EXPECT_NEAR(box.max.z, centre.z + 33.0f, 1e-3f);
    EXPECT_GT(box.max.z, std::max(start.z, end.z) + 1.0f);
}

TEST_F(TokenTest, OnMoveReadsTheObjectsMatricesAgain) {
    Mark* rect = MakeRect("rect", 10.0f, 4.0f);
    rect->transform()->SetPosition(Vector3(0.0f, 0.0f, 100.0f));
    Vector3G pos, tang;
    rect->TokenToWorld(0.0f, 0.0f, pos, tang);
    ExpectNear(pos, Vector3G::zero());  // stale until told
    // The message refreshes both directions: the world matrix used by TokenToWorld and the inverse
    // returned by MatInvWorld, which takes the new start back to zero.
    rect->gameObject()->BroadcastMessage(game::msg::OnMove);
    rect->TokenToWorld(0.0f, 0.0f, pos, tang);
    ExpectNear(pos, {0.0f, 0.0f, 100.0f});
    ExpectNear(rect->MatInvWorld().MultiplyPoint3x4(pos), Vector3G::zero());
    EXPECT_TRUE(log().Lines().empty());
}

// A token is often moved through an ancestor, so the message sent to the parent has to reach it.
// The Mark is added while the child is at z = 5; after the block moves to (3, 0, 50) the token
// starts at z = 55, and z = 60 is halfway along its 10 m.
TEST_F(TokenTest, OnMoveReachesTokensBelowAMovedBlock) {
    GameObject* block = Make("block");
    GameObject* child = Make("token", block);
    child->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 5.0f));
    Mark* rect = child->AddComponent<Mark>();
    rect->type = MarkType::Rect;
    rect->lengthOrRadius = 10.0f;
    rect->width = 4.0f;
    block->transform()->SetPosition(Vector3(3.0f, 0.0f, 50.0f));
    block->BroadcastMessage(game::msg::OnMove);
    float l = 0.0f, t = 0.0f;
    rect->WorldToToken({3.0f, 0.0f, 60.0f}, l, t);
    EXPECT_NEAR(l, 0.5f, TOL);
    EXPECT_NEAR(t, 0.0f, TOL);
}

// Vertices are written in world space, left edge then right edge for each cross-section, so n
// segments give 2 * (n + 1) vertices. This is what allows several tokens to be appended to one
// mesh.
TEST_F(TokenTest, CreateMeshLaysPairsOfEdgePointsAndTwoTrianglesPerSegment) {
    Mark* rect = MakeRect("rect", 10.0f, 4.0f, {0.0f, 0.0f, 20.0f});
    Mesh mesh;
    rect->CreateMesh(2, mesh, false);
    const std::vector<Vector3G> expected = {{-2, 0, 20}, {2, 0, 20}, {-2, 0, 25}, {2, 0, 25}, {-2, 0, 30}, {2, 0, 30}};
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ExpectNear(mesh.vertices[i], expected[i]);
    // Segment i starts at vertex 2i and uses (2i, 2i+3, 2i+1) and (2i+3, 2i, 2i+2). For i = 1 that
    // is 2, 5, 3 and 5, 2, 4. The order of the indices decides which side of the surface is the
    // front, so it must not be changed casually.
    EXPECT_EQ(mesh.triangles, (std::vector<int32_t>{0, 3, 1, 3, 0, 2, 2, 5, 3, 5, 2, 4}));
    ASSERT_EQ(mesh.normals.size(), expected.size());
    for (const Vector3& n : mesh.normals) ExpectNear(n, {0.0f, 1.0f, 0.0f});
    ExpectNear(mesh.bounds().min(), {-2.0f, 0.0f, 20.0f});
    ExpectNear(mesh.bounds().max(), {2.0f, 0.0f, 30.0f});

    // A second token appended: its indices follow the first token's vertices.
    Mark* next = MakeRect("next", 4.0f, 4.0f, {0.0f, 0.0f, 30.0f});
    next->CreateMesh(1, mesh, true);
    // 6 vertices from the first token plus 4 from the second. The edge they share at z = 30 is
    // stored twice; the tokens are not welded together.
    ASSERT_EQ(mesh.vertices.size(), 10u);
    ExpectNear(mesh.vertices[9], {2.0f, 0.0f, 34.0f});
    // The last 6 indices are the new token's two triangles, the pattern 0, 3, 1, 3, 0, 2 shifted
    // by the 6 vertices already present.
    std::vector<int32_t> tail(mesh.triangles.end() - 6, mesh.triangles.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{6, 9, 7, 9, 6, 8}));
    EXPECT_TRUE(mesh.IsValid());
    ExpectNear(mesh.bounds().max(), {2.0f, 0.0f, 34.0f});

    // Without append the mesh holds this token alone.
    next->CreateMesh(1, mesh, false);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.triangles, (std::vector<int32_t>{0, 3, 1, 3, 0, 2}));
}

TEST_F(TokenTest, CreateMeshFollowsTheArcAndMakesAMeshWhenGivenNone) {
    Mark* curve = MakeToken("curve", {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {}, 0.0f});
    // Four segments give 5 cross-sections, hence 10 vertices and 8 triangles. Vertices 8 and 9 are
    // the last pair, at radii 20 - 2 and 20 + 2 from the centre.
    std::unique_ptr<Mesh> mesh = curve->CreateMesh(4);
    ASSERT_EQ(mesh->vertices.size(), 10u);
    // The left edge is the inner one of a left turn.
    ExpectNear(mesh->vertices[8], {-20.0f, 0.0f, 18.0f});
    ExpectNear(mesh->vertices[9], {-20.0f, 0.0f, 22.0f});
    EXPECT_EQ(mesh->triangleCount(), 8);
    for (const Vector3& n : mesh->normals) EXPECT_NEAR(n.y, 1.0f, TOL);
    // Zero segments still return a mesh, but an empty one.
    EXPECT_TRUE(curve->CreateMesh(0)->vertices.empty());
}

TEST_F(TokenTest, CreateBoxCollidersReplacesTheBoxChildrenPerSegment) {
    Mark* rect = MakeRect("rect", 10.0f, 4.0f, {0.0f, 0.0f, 20.0f});
    GameObject* decoration = Make("decoration", rect->gameObject());
    rect->CreateBoxColliders(3, 0.0f, 1.0f, 0.5f);
    // The second call uses different numbers from the first, so boxes left over from the first
    // call would show up in the sizes as well as in the names.
    rect->CreateBoxColliders(2, 0.5f, 1.5f, 0.25f);

    std::vector<std::string> names;
    // The surviving child stays at index 0, so segment 0 takes indices 1 to 3 and segment 1 takes
    // 4 to 6, in the order ground, left wall, right wall. The GetChild calls below depend on this.
    for (Transform* child : rect->transform()->Children()) names.push_back(child->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"decoration", "Ground", "WallLeft", "WallRight", "Ground", "WallLeft",
                                               "WallRight"}))
        << "the first set is gone, the child without a box stays";
    EXPECT_TRUE(Handle<GameObject>(decoration));

    // Segment 0 spans z 20..25; t = +-1.5 puts the edges at x = +-3.
    GameObject* ground = rect->transform()->GetChild(1)->gameObject();
    auto* groundBox = ground->GetComponent<BoxCollider>();
    ASSERT_NE(groundBox, nullptr);
    ExpectNear(ground->transform()->position(), {0.0f, 0.0f, 22.5f});
    // Width is 2 * 3 = 6. The segment is 5 m long but the box is 5.2 m, so it reaches from z =
    // 19.9 to 25.1, 0.1 m past both ends of the segment.
    ExpectNear(groundBox->size(), {6.0f, 0.25f, 5.2f});
    // The box hangs below its object: with a thickness of 0.25 the centre is at y = -0.125, which
    // puts the top face level with the road at y = 0.
    ExpectNear(ground->transform()->TransformPoint(groundBox->center()), {0.0f, -0.125f, 22.5f});

    GameObject* left = rect->transform()->GetChild(2)->gameObject();
    auto* leftBox = left->GetComponent<BoxCollider>();
    ASSERT_NE(leftBox, nullptr);
    ExpectNear(left->transform()->position(), {-3.0f, 0.0f, 22.5f});
    ExpectNear(leftBox->size(), {0.25f, 1.5f, 5.2f});
    // The object sits on the road edge and the collider's centre is offset from it, outwards by
    // some amount and upwards by half the 1.5 m height, so the wall stands on the road plane and
    // does not narrow the road.
    Vector3G leftCentre = left->transform()->TransformPoint(leftBox->center());
    EXPECT_LT(leftCentre.x, -3.0f) << "outside the road";
    EXPECT_NEAR(leftCentre.y, 0.75f, TOL);

    GameObject* right = rect->transform()->GetChild(6)->gameObject();
    ExpectNear(right->transform()->position(), {3.0f, 0.0f, 27.5f});
    EXPECT_GT(right->transform()->TransformPoint(right->GetComponent<BoxCollider>()->center()).x, 3.0f);
}

TEST_F(TokenTest, CreateBoxCollidersTurnsTheBoxesAlongACurve) {
    Mark* curve = MakeToken("curve", {MarkType::Curve, 20.0f, 4.0f, 90.0f, 1.0f, {}, 0.0f});
    curve->CreateBoxColliders(1, 0.0f, 1.0f, 0.5f);
    ASSERT_EQ(curve->transform()->childCount(), 3);
    Transform* ground = curve->transform()->GetChild(0);
    // The one segment runs from (0, 0, 0) to (-20, 0, 20): its boxes point along that chord.
    Vector3G forward = ground->forward();
    ExpectNear(forward, Vector3G(-1.0f, 0.0f, 1.0f).normalized());
    // Boxes are placed at the middle of the chord, (-10, 0, 10), and not on the arc, whose
    // midpoint would be near (-5.9, 0, 14.1). More segments bring the two closer together.
    ExpectNear(ground->position(), {-10.0f, 0.0f, 10.0f});
}

// --- MarkManager ---------------------------------------------------------------------------------

class TokenSearchTest : public TokenTest {
protected:
    // a -> b -> c along +z, 10 m each, 4 m wide; d leaves c to the side.
    void SetUp() override {
        manager = Make("marks")->AddComponent<MarkManager>();
        a = MakeRect("a", 10.0f, 4.0f, {0.0f, 0.0f, 0.0f});
        b = MakeRect("b", 10.0f, 4.0f, {0.0f, 0.0f, 10.0f});
        c = MakeRect("c", 10.0f, 4.0f, {0.0f, 0.0f, 20.0f});
        // Linked to c but not touching it: c covers x from -2 to 2 and d from 8 to 12. Finding d
        // therefore shows that the walk follows links and not neighbouring positions.
        d = MakeRect("d", 10.0f, 4.0f, {10.0f, 0.0f, 20.0f});
        Chain(a, b);
        Chain(b, c);
        Chain(c, d);
    }
    static std::vector<std::string> Names(const std::vector<MarkManager::TokenHit>& hits) {
        std::vector<std::string> names;
        // An empty token handle becomes "none", so a bad hit appears as a readable mismatch
        // instead of a null access.
        for (const auto& hit : hits) names.push_back(hit.token ? hit.token->name() : "none");
        return names;
    }

public:
    // Public because the search table forms pointers such as &TokenSearchTest::a inside a test,
    // which is a derived class. For a protected member C++ would demand that the derived class be
    // named there.
    MarkManager* manager = nullptr;
    Mark *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

// Hits come back in the order the walk reaches the tokens, so the same point gives a, b from one
// end and b, a from the other. Tokens that miss the point are still walked through: from d, the
// search passes c to reach b.
TEST_F(TokenSearchTest, WalksTheGraphBreadthFirstFromTheStartToken) {
    struct Case {
        const char* what;
        Vector3G point;
        Mark* TokenSearchTest::*start;
        bool exitAtFirstHit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"inside b, from a", {1.0f, 0.0f, 15.0f}, &TokenSearchTest::a, false, {"b"}},
        {"inside b, from d (walks back)", {1.0f, 0.0f, 15.0f}, &TokenSearchTest::d, false, {"b"}},
        {"shared edge a|b, from a", {0.0f, 0.0f, 10.0f}, &TokenSearchTest::a, false, {"a", "b"}},
        {"shared edge a|b, from c", {0.0f, 0.0f, 10.0f}, &TokenSearchTest::c, false, {"b", "a"}},
        {"shared edge b|c, from d", {0.0f, 0.0f, 20.0f}, &TokenSearchTest::d, false, {"c", "b"}},
        {"shared edge, first hit only", {0.0f, 0.0f, 10.0f}, &TokenSearchTest::a, true, {"a"}},
        {"on no token", {50.0f, 0.0f, 5.0f}, &TokenSearchTest::a, false, {}},
        {"on no token, first hit only", {50.0f, 0.0f, 5.0f}, &TokenSearchTest::a, true, {}},
        {"the edge tolerance is tiny", {2.001f, 0.0f, 5.0f}, &TokenSearchTest::a, false, {}},
    };
    for (const Case& test : cases) {
        auto hits = manager->GetTokens(test.point, this->*test.start, nullptr, test.exitAtFirstHit, -1);
        EXPECT_EQ(Names(hits), test.expected) << test.what;
    }
}

TEST_F(TokenSearchTest, NextLinksAreWalkedBeforePrevLinks) {
    // Two tokens on the same spot, one after the hub and one before it.
    Mark* hub = MakeRect("hub", 10.0f, 4.0f, {50.0f, 0.0f, 0.0f});
    Mark* ahead = MakeRect("ahead", 10.0f, 4.0f, {80.0f, 0.0f, 0.0f});
    Mark* behind = MakeRect("behind", 10.0f, 4.0f, {80.0f, 0.0f, 0.0f});
    Chain(hub, ahead);
    Chain(behind, hub);
    EXPECT_EQ(Names(manager->GetTokens(Vector3(80.0f, 0.0f, 5.0f), hub)),
              (std::vector<std::string>{"ahead", "behind"}));
}

TEST_F(TokenSearchTest, HitsCarryTheTokenCoordinatesAndTheProjectedPoint) {
    // The height of 0.7 does not prevent the hit, and the reported position is dropped onto the
    // surface at y = 0. In b, l = (17.5 - 10) / 10 = 0.75 and t = 1 / 2 = 0.5.
    auto hits = manager->GetTokens(Vector3(1.0f, 0.7f, 17.5f), a);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].token.Get(), b);
    EXPECT_NEAR(hits[0].longitudinal, 0.75f, TOL);
    EXPECT_NEAR(hits[0].trasversal, 0.5f, TOL);
    ExpectNear(hits[0].position, {1.0f, 0.0f, 17.5f});
    ExpectNear(hits[0].tangent, {0.0f, 0.0f, 1.0f});
}

// Mask and branch restrict which tokens may be reported, not which may be walked through: c is
// found from a although a and b are themselves excluded. A mask matches when it shares a bit with
// the branch's mask, and -1 has every bit set.
TEST_F(TokenSearchTest, BranchLimitsAndMasksFilterTheHits) {
    auto first = TrackBranch::Create();
    first->mask = 0b01;
    first->AddToken(a);
    first->AddToken(b);
    auto second = TrackBranch::Create();
    second->mask = 0b10;
    second->AddToken(c);
    const Vector3G edgeBC(0.0f, 0.0f, 20.0f);

    EXPECT_EQ(Names(manager->GetTokens(edgeBC, a, nullptr, false, -1)), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Names(manager->GetTokens(edgeBC, a, nullptr, false, 0b10)), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Names(manager->GetTokens(edgeBC, a, nullptr, false, 0b01)), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(manager->GetTokens(edgeBC, a, nullptr, false, 0b100).empty());
    EXPECT_EQ(Names(manager->GetTokens(edgeBC, a, second.get(), false, -1)), (std::vector<std::string>{"c"}));
    // Tokens outside every branch ignore the mask.
    EXPECT_EQ(Names(manager->GetTokens(Vector3(10.0f, 0.0f, 25.0f), a, nullptr, false, 0b100)),
              (std::vector<std::string>{"d"}));
    // With a branch and no start token the walk starts at the branch's first token.
    EXPECT_EQ(Names(manager->GetTokens(Vector3(0.0f, 0.0f, 25.0f), nullptr, second.get())),
              (std::vector<std::string>{"c"}));
    // A branch without tokens offers no starting point, so the result is empty. The temporary
    // branch lives until the end of the full expression, long enough for the call.
    EXPECT_TRUE(manager->GetTokens(Vector3(0.0f, 0.0f, 25.0f), nullptr, TrackBranch::Create().get()).empty());
}

TEST_F(TokenSearchTest, CyclesEndTheWalk) {
    // Closes the chain into a loop a, b, c, d, a. The point searched first lies on no token, so no
    // hit can stop the walk early; it ends because visited tokens are not entered again.
    Chain(d, a);
    EXPECT_TRUE(manager->GetTokens(Vector3(100.0f, 0.0f, 0.0f), b).empty());
    EXPECT_EQ(Names(manager->GetTokens(Vector3(10.0f, 0.0f, 21.0f), b)), (std::vector<std::string>{"d"}));
}

TEST_F(TokenSearchTest, WithoutAStartTokenTheLevelIndexFindsOne) {
    // No level: nothing to start from.
    EXPECT_TRUE(manager->GetTokens(Vector3(0.0f, 0.0f, 5.0f)).empty());

    GameObject* level = Make("level");
    LevelManager* levelManager = level->AddComponent<LevelManager>();
    levelManager->worldBoundsMin = Vector3(-500.0f, -10.0f, -500.0f);
    levelManager->worldBoundsMax = Vector3(500.0f, 10.0f, 500.0f);
    for (Mark* token : {a, b, c, d}) {
        // Tokens are put under the level and given their LevelObject before Initialize(), which is
        // when the level computes their boxes and sorts them into cells.
        token->transform()->SetParent(level->transform(), true);
        token->gameObject()->AddComponent<LevelObject>()->category = "tokens";
    }
    levelManager->Initialize();
    EXPECT_EQ(Names(manager->GetTokens(Vector3(0.0f, 0.0f, 25.0f))), (std::vector<std::string>{"c"}));
    // Above the flat token boxes the box query misses; every token is then a candidate start.
    EXPECT_EQ(Names(manager->GetTokens(Vector3(0.0f, 1.0f, 5.0f))), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(manager->GetTokens(Vector3(300.0f, 0.0f, 5.0f)).empty());
}

TEST_F(TokenSearchTest, GetTokenGivesTheFirstHitOrResetsTheResult) {
    std::optional<MarkManager::TokenHit> hit;
    EXPECT_TRUE(manager->GetToken(Vector3(0.0f, 0.0f, 10.0f), a, hit));
    // The point lies on the edge between a and b; starting at a makes a the first hit, at its far
    // end, l = 1.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->token.Get(), a);
    EXPECT_NEAR(hit->longitudinal, 1.0f, TOL);

    EXPECT_FALSE(manager->GetToken(Vector3(99.0f, 0.0f, 10.0f), a, hit));
    EXPECT_FALSE(hit.has_value());
    // Puts a value back first, so the following check shows that a failed search clears it and a
    // caller never reads an old hit.
    hit = MarkManager::TokenHit{};
    EXPECT_FALSE(manager->GetToken(Vector3(0.0f, 0.0f, 10.0f), hit)) << "no start and no level";
    EXPECT_FALSE(hit.has_value());
}

TEST_F(TokenSearchTest, ManagerCollectsTheTokensOnActiveObjectsWhenItWakes) {
    GameObject* hidden = Make("hidden");
    // Deactivated before the Mark is added, so this token never sits on an active object and must
    // be missing from the list below.
    hidden->SetActive(false);
    hidden->AddComponent<Mark>();
    MarkManager* late = Make("late")->AddComponent<MarkManager>();
    std::vector<Mark*> tokens;
    for (const auto& h : late->Tokens()) tokens.push_back(h.Get());
    // The later manager is created after the four tokens and lists them in creation order.
    EXPECT_EQ(tokens, (std::vector<Mark*>{a, b, c, d}));
    EXPECT_FLOAT_EQ(late->longitudinalExt, MathC::Epsilon);
    EXPECT_FLOAT_EQ(late->trasversalExt, MathC::Epsilon);
    EXPECT_TRUE(Handle<MarkManager>(manager)) << "a second manager destroys nothing";
}

TEST_F(TokenSearchTest, RepeatedSearchesAllocateNothing) {
    std::vector<MarkManager::TokenHit> hits;
    // Two searches from opposite ends warm up whatever storage is reused, including the caller's
    // hits vector, before counting begins. Creating the scope earlier would count that first
    // growth.
    manager->GetTokens(Vector3(0.0f, 0.0f, 10.0f), a, nullptr, false, -1, hits);
    manager->GetTokens(Vector3(0.0f, 0.0f, 20.0f), d, nullptr, false, -1, hits);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 50; ++i) {
        // i % 30 keeps z between 0 and 29 at x = 1, which is always on a, b or c, so the searches
        // measured really do produce hits.
        manager->GetTokens(Vector3(1.0f, 0.0f, static_cast<float>(i % 30)), a, nullptr, false, -1, hits);
        ASSERT_FALSE(hits.empty());
    }
    EXPECT_EQ(scope.Count(), 0u);
}

// Initialize() stores the token's surface box on its LevelObject: 4 m wide around x = 100 gives 98
// to 102, and 10 m long from z = 100 gives 100 to 110. The object then sits in a cell that
// encloses the whole box.
TEST_F(TokenTest, LevelInitializationGivesTokensTheirSurfaceBox) {
    GameObject* level = Make("level");
    LevelManager* levelManager = level->AddComponent<LevelManager>();
    levelManager->worldBoundsMin = Vector3(-500.0f, -10.0f, -500.0f);
    levelManager->worldBoundsMax = Vector3(500.0f, 10.0f, 500.0f);
    Mark* rect = MakeRect("rect", 10.0f, 4.0f, {100.0f, 0.0f, 100.0f});
    rect->transform()->SetParent(level->transform(), true);
    LevelObject* object = rect->gameObject()->AddComponent<LevelObject>();
    object->category = "tokens";
    levelManager->Initialize();
    EXPECT_EQ(object->Bounds().min, Vector3G(98.0f, 0.0f, 100.0f));
    EXPECT_EQ(object->Bounds().max, Vector3G(102.0f, 0.0f, 110.0f));
    ASSERT_NE(object->Cell(), nullptr);
    EXPECT_TRUE(object->Cell()->Bounds().Contains(object->Bounds()));
    EXPECT_TRUE(object->Cell()->Children().empty()) << "a leaf holds it";
}

}  // namespace tokentest
