// The vehicle and pickup art as the renderer and the physics will see it: every mesh well formed,
// every vehicle of a believable size standing on its wheels, the checkpoint gate over the whole road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/vehicles/VehicleKit.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/render/Mesh.h"

namespace {

using content::vehicles::ShapeOf;
using content::vehicles::VehicleNames;
using content::vehicles::VehicleShape;
using engine::ArtRegistry;
using engine::Bounds;
using engine::Mesh;
using engine::Vector3;

// The road, as the road art and the lanes lay it out.
constexpr float ASPHALT_HALF = 8.5f;
constexpr float BARRIER_INNER = 9.7f;  // barrier centre 10 m, 0.3 m thick at its foot
constexpr float LANE_WIDTH = 3.375f;

bool IsOurs(const std::string& name) { return name.rfind("vehicle/", 0) == 0 || name.rfind("pickup/", 0) == 0; }

Mesh* MeshOf(const std::string& name) { return ArtRegistry::Get<Mesh>(name); }

Bounds Grown(const Bounds& b, float margin) {
    return Bounds(b.center, b.size() + Vector3(2.0f * margin, 2.0f * margin, 2.0f * margin));
}

Bounds BoundsOf(const std::string& name) {
    Mesh* m = MeshOf(name);
    return m ? m->bounds() : Bounds();
}

TEST(VehicleArt, EveryVehicleRegistersItsPieces) {
    ASSERT_GE(VehicleNames().size(), 8u);
    for (const std::string& v : VehicleNames())
        for (const char* piece : {"body", "trim", "lights", "wheel", "wheel_1", "wheel_2", "wheel_3"}) {
            const std::string name = "vehicle/" + v + "/" + piece;
            Mesh* m = MeshOf(name);
            ASSERT_NE(m, nullptr) << name;
            EXPECT_GT(m->triangleCount(), 0) << name;
        }
}

// Indices in range, one normal and colour per vertex, unit normals, no slivers, and every
// triangle wound so that its front faces the way its normals say (the renderer culls backs).
TEST(VehicleArt, EveryMeshIsWellFormed) {
    int checked = 0;
    for (const std::string& name : ArtRegistry::Names()) {
        if (!IsOurs(name)) continue;
        Mesh* m = MeshOf(name);
        ASSERT_NE(m, nullptr) << name << " made no mesh";
        ++checked;
        std::string problem;
        EXPECT_TRUE(m->IsValid(&problem)) << name << ": " << problem;
        ASSERT_EQ(m->triangles.size() % 3, 0u) << name;
        ASSERT_EQ(m->normals.size(), m->vertices.size()) << name;
        ASSERT_EQ(m->colors.size(), m->vertices.size()) << name;
        for (size_t i = 0; i < m->normals.size(); ++i)
            ASSERT_NEAR(m->normals[i].magnitude(), 1.0f, 1e-3f) << name << " vertex " << i;
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            const auto ia = static_cast<size_t>(m->triangles[t]), ib = static_cast<size_t>(m->triangles[t + 1]),
                       ic = static_cast<size_t>(m->triangles[t + 2]);
            ASSERT_LT(std::max({ia, ib, ic}), m->vertices.size()) << name << " triangle " << t / 3;
            const Vector3 cross = Vector3::Cross(m->vertices[ib] - m->vertices[ia], m->vertices[ic] - m->vertices[ia]);
            ASSERT_GT(cross.magnitude() * 0.5f, 1e-7f) << name << " triangle " << t / 3 << " has no area";
            const Vector3 n = m->normals[ia] + m->normals[ib] + m->normals[ic];
            ASSERT_GT(Vector3::Dot(cross, n), 0.0f) << name << " triangle " << t / 3 << " is wound backwards";
        }
        // The bounds the renderer culls with hold every vertex.
        const Bounds b = Grown(m->bounds(), 1e-4f);
        for (const Vector3& v : m->vertices) ASSERT_TRUE(b.Contains(v)) << name;
    }
    EXPECT_GT(checked, 60);
}

struct SizeCase {
    const char* vehicle;
    float minLength, maxLength;
    float minWidth, maxWidth;
    float minHeight, maxHeight;
};

// Body sizes without bumpers and mirrors.
const SizeCase SIZES[] = {
    {"hatchback", 4.0f, 4.8f, 1.8f, 2.0f, 1.3f, 1.6f}, {"coupe", 4.0f, 4.8f, 1.8f, 2.0f, 1.2f, 1.45f},
    {"muscle", 4.0f, 4.8f, 1.8f, 2.0f, 1.25f, 1.45f},  {"supercar", 4.0f, 4.8f, 1.8f, 2.0f, 1.0f, 1.25f},
    {"sedan", 4.0f, 4.8f, 1.8f, 2.0f, 1.35f, 1.6f},    {"taxi", 4.0f, 4.8f, 1.8f, 2.0f, 1.35f, 1.6f},
    {"van", 4.8f, 5.6f, 1.85f, 2.1f, 2.0f, 2.6f},      {"truck", 6.5f, 8.5f, 2.1f, 2.5f, 2.8f, 3.6f},
    {"bus", 10.0f, 12.5f, 2.3f, 2.6f, 2.8f, 3.4f},
};

TEST(VehicleArt, VehiclesHaveTheSizeOfWhatTheyAre) {
    std::map<std::string, const SizeCase*> byName;
    for (const SizeCase& c : SIZES) byName[c.vehicle] = &c;
    for (const std::string& v : VehicleNames()) {
        ASSERT_TRUE(byName.count(v)) << v << " has no size to be checked against";
        const SizeCase& c = *byName[v];
        const Bounds body = BoundsOf("vehicle/" + v + "/body");
        const Vector3 size = body.size();
        EXPECT_GE(size.z, c.minLength) << v;
        EXPECT_LE(size.z, c.maxLength) << v;
        EXPECT_GE(size.x, c.minWidth) << v;
        EXPECT_LE(size.x, c.maxWidth) << v;
        EXPECT_GE(body.max().y, c.minHeight) << v;
        EXPECT_LE(body.max().y, c.maxHeight) << v;
        // Facing +z, centred on its pivot, clear of the ground, narrow enough for its lane.
        EXPECT_NEAR(body.center.x, 0.0f, 1e-3f) << v;
        EXPECT_NEAR(body.center.z, 0.0f, 0.05f) << v;
        EXPECT_GT(body.min().y, 0.1f) << v;
        EXPECT_LT(size.x, LANE_WIDTH - 0.5f) << v;
    }
}

// Trim, glass and lamps belong on the body, not floating beside it; below it only the underbody
// and the bumpers reach down, and nothing into the road.
TEST(VehicleArt, PartsStayOnTheBody) {
    for (const std::string& v : VehicleNames()) {
        const Bounds body = Grown(BoundsOf("vehicle/" + v + "/body"), 0.25f);
        for (const char* piece : {"trim", "lights"}) {
            const Bounds b = BoundsOf("vehicle/" + v + "/" + piece);
            const Vector3 low(b.min().x, std::max(b.min().y, body.min().y), b.min().z);
            EXPECT_TRUE(body.Contains(low) && body.Contains(b.max())) << v << "/" << piece;
            EXPECT_GT(b.min().y, 0.1f) << v << "/" << piece;
        }
    }
}

// Head lamps face forward at the nose, tail lamps backwards at the tail.
TEST(VehicleArt, LampsLightTheWayTheyShould) {
    for (const std::string& v : VehicleNames()) {
        const VehicleShape s = ShapeOf(v);
        Mesh* lights = MeshOf("vehicle/" + v + "/lights");
        ASSERT_NE(lights, nullptr) << v;
        int head = 0, tail = 0;
        for (size_t i = 0; i < lights->vertices.size(); ++i) {
            const Vector3 &p = lights->vertices[i], &n = lights->normals[i];
            if (n.z > 0.99f && p.z > s.Front()) ++head;
            if (n.z < -0.99f && p.z < s.Rear()) ++tail;
        }
        EXPECT_GE(head, 8) << v << ": two head lamps on the nose";
        EXPECT_GE(tail, 8) << v << ": two tail lamps on the tail";
    }
}

// The wheels stand on the ground, in pairs, inside the body's length and flush with its flanks.
TEST(VehicleArt, WheelsCarryTheVehicle) {
    for (const std::string& v : VehicleNames()) {
        const VehicleShape s = ShapeOf(v);
        ASSERT_GE(s.wheels.size(), 4u) << v;
        ASSERT_EQ(s.wheels.size() % 2, 0u) << v;
        const Bounds wheel = BoundsOf("vehicle/" + v + "/wheel");
        EXPECT_NEAR(wheel.size().y, 2.0f * s.wheelRadius, 1e-3f) << v;
        EXPECT_NEAR(wheel.size().x, s.wheelWidth, 1e-3f) << v;
        EXPECT_NEAR(wheel.center.y, 0.0f, 1e-3f) << v << ": the wheel turns about its own centre";
        const Bounds body = BoundsOf("vehicle/" + v + "/body");
        bool front = false, rear = false;
        for (const Vector3& w : s.wheels) {
            EXPECT_NEAR(w.y - s.wheelRadius, 0.0f, 1e-4f) << v << ": a wheel off the ground";
            EXPECT_GT(w.z - s.wheelRadius, body.min().z) << v;
            EXPECT_LT(w.z + s.wheelRadius, body.max().z) << v;
            const float outer = std::fabs(w.x) + s.wheelWidth * 0.5f;
            EXPECT_LE(outer, body.extents.x + 0.03f) << v << ": a wheel sticks out";
            EXPECT_GE(outer, body.extents.x - 0.1f) << v << ": a wheel hidden under the body";
            front = front || w.z > 0.0f;
            rear = rear || w.z < 0.0f;
            const bool mirrored = std::any_of(s.wheels.begin(), s.wheels.end(), [&](const Vector3& o) {
                return std::fabs(o.x + w.x) < 1e-4f && std::fabs(o.z - w.z) < 1e-4f;
            });
            EXPECT_TRUE(mirrored) << v << ": a wheel without its partner";
        }
        EXPECT_TRUE(front && rear) << v;
    }
}

TEST(VehicleArt, CheckpointGateSpansTheRoadAboveEveryVehicle) {
    const Bounds gate = BoundsOf("pickup/checkpoint");
    EXPECT_LT(gate.min().x, -ASPHALT_HALF);
    EXPECT_GT(gate.max().x, ASPHALT_HALF);
    EXPECT_GT(gate.min().x, -BARRIER_INNER);
    EXPECT_LT(gate.max().x, BARRIER_INNER);
    EXPECT_NEAR(gate.min().y, 0.0f, 1e-3f);
    // Nothing of the gate hangs lower over the lanes than the tallest vehicle's roof plus a margin.
    float tallest = 0.0f;
    for (const std::string& v : VehicleNames()) tallest = std::max(tallest, BoundsOf("vehicle/" + v + "/trim").max().y);
    Mesh* m = MeshOf("pickup/checkpoint");
    ASSERT_NE(m, nullptr);
    for (const Vector3& p : m->vertices) {
        if (std::fabs(p.x) < ASPHALT_HALF) {
            EXPECT_GT(p.y, tallest + 1.0f);
        }
    }
}

TEST(VehicleArt, PickupsFloatWithinReachOfTheCar) {
    struct Case {
        const char* art;
        float minSize, maxSize;
    };
    for (const Case& c : {Case{"pickup/coin", 0.6f, 1.2f}, Case{"pickup/life", 0.8f, 1.6f}}) {
        const Bounds b = BoundsOf(c.art);
        EXPECT_GE(b.size().y, c.minSize) << c.art;
        EXPECT_LE(b.size().y, c.maxSize) << c.art;
        EXPECT_GT(b.min().y, 0.2f) << c.art;
        EXPECT_LT(b.max().y, 2.0f) << c.art;
        EXPECT_NEAR(b.center.x, 0.0f, 1e-3f) << c.art;
    }
    for (const char* sheet : {"pickup/timer_sheet_plus", "pickup/timer_sheet_minus"}) {
        const Bounds b = BoundsOf(sheet);
        EXPECT_LT(b.size().x, LANE_WIDTH) << sheet;
        EXPECT_LT(b.max().y, 0.05f) << sheet;
        EXPECT_GT(b.min().y, 0.0f) << sheet << ": lies on the asphalt, not in it";
    }
}

// The blob shadow fades to nothing at its rim and is darkest in the middle.
TEST(VehicleArt, ShadowFadesOut) {
    Mesh* m = MeshOf("vehicle/shadow");
    ASSERT_NE(m, nullptr);
    float rimAlpha = 1.0f, coreAlpha = 0.0f;
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector3& p = m->vertices[i];
        const float reach = std::max(std::fabs(p.x), std::fabs(p.z));
        if (reach > 0.5f) rimAlpha = std::min(rimAlpha, 1.0f - m->colors[i].a);
        if (reach < 0.4f) coreAlpha = std::max(coreAlpha, m->colors[i].a);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(rimAlpha, 1.0f);
    EXPECT_GT(coreAlpha, 0.4f);
    const Bounds b = m->bounds();
    EXPECT_NEAR(b.size().x, 1.12f, 0.05f);
    EXPECT_NEAR(b.size().z, 1.12f, 0.05f);
}

TEST(VehicleArt, UnknownVehicleHasNoShape) {
    EXPECT_TRUE(ShapeOf("no-such-vehicle").stations.empty());
    EXPECT_EQ(MeshOf("vehicle/no-such-vehicle/body"), nullptr);
}

}  // namespace
