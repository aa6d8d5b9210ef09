/*
 * Compares two vectors axis by axis within a shared tolerance, printing both whole vectors when an
 * axis is off and letting the test carry on afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include "game/foundation/Vector3G.h"

namespace tracktest {

constexpr float TOL = 1e-4f;

inline void ExpectNear(const game::Vector3G& actual, const game::Vector3G& expected, float tol = TOL) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tol) << actual.ToString() << " vs " << expected.ToString();
}

}  // namespace tracktest
