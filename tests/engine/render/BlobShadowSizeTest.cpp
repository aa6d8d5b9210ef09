/*
 * Compares MayFit, asked about a box in its own axes, with Fits, asked about the upright box
 * around the same object after a turn. Each case pins the expected MayFit answer, then sweeps the
 * yaw through Turned; wherever Fits accepts a turn, MayFit must have accepted the box. The reverse
 * is not demanded, so MayFit may be the more generous of the two.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/BlobShadowSize.h"

using namespace engine;

namespace {

Bounds Turned(const Bounds& local, float yawDegrees) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0, yawDegrees, 0), Vector3::one());
    // Starts as a point at the turned centre and grows over the corners; bits 0, 1 and 2 of corner
    // pick the signs of x, y and z.
    Bounds b(m.MultiplyPoint3x4(local.center), Vector3::zero());
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        b.Encapsulate(m.MultiplyPoint3x4(local.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                                                 corner & 4 ? e.z : -e.z)));
    }
    return b;
}

// A box kept out of the combined scenery for its own soft shadow must be every box that gets one
// once its block is turned on the road.
TEST(BlobShadowSizeTest, WhatMayFitCoversEveryTurnOfWhatFits) {
    struct Case {
        const char* what;
        Vector3 size;
        bool mayFit;
    };
    const Case cases[] = {
        {"a car", {2, 1.5f, 4.5f}, true},
        {"a long bus", {2.5f, 3, 13.5f}, true},
        {"a square slab", {9, 2, 9}, true},
        {"too long square on, short enough turned", {4, 2, 15}, true},
        {"too long whichever way it turns", {4, 2, 26}, false},
        {"a tower", {6, 40, 6}, false},
        {"a road piece", {20, 1, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bounds local(Vector3(0, c.size.y * 0.5f, 0), c.size);
        EXPECT_EQ(BlobShadowSize::MayFit(local), c.mayFit);
        // Turning changes the footprint: 4 by 15 at 45 degrees spans (4 + 15) * 0.707, about 13.4,
        // both ways.
        for (float yaw = 0; yaw < 360; yaw += 7.5f) {
            if (BlobShadowSize::Fits(Turned(local, yaw))) {
                EXPECT_TRUE(BlobShadowSize::MayFit(local)) << yaw;
            }
        }
    }
}

}  // namespace
