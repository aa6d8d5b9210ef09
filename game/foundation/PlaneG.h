/*
 * Represents a plane as a normal and an offset, and measures, reflects and projects points and
 * vectors against it. Construction and the setters leave the normal's length alone, yet the
 * reflections and projections are exact only for a unit normal, so call Normalize first when the
 * input may have another length.
 */
#pragma once

#include <string>

#include "game/foundation/Vector3G.h"

namespace game {

// Points p on the plane satisfy Dot(normal, p) + distance = 0. The normal is kept as given, not normalized.
struct PlaneG {
    Vector3G normal;
    float distance = 0.0f;

    constexpr PlaneG() = default;
    constexpr PlaneG(const Vector3G& normal_, float distance_) : normal(normal_), distance(distance_) {}
    constexpr PlaneG(const Vector3G& normal_, const Vector3G& point) { SetNormalAndPoint(normal_, point); }
    constexpr PlaneG(const Vector3G& p0, const Vector3G& p1, const Vector3G& p2) { Set3Points(p0, p1, p2); }
    constexpr bool operator==(const PlaneG&) const = default;

    constexpr void SetNormalAndPoint(const Vector3G& normal_, const Vector3G& point) {
        normal = normal_;
        distance = -Vector3G::Dot(normal_, point);
    }
    constexpr void Set3Points(const Vector3G& p0, const Vector3G& p1, const Vector3G& p2) {
        // The order of the points decides which side the normal faces; collinear points give a
        // zero normal.
        normal = Vector3G::Cross(p1 - p0, p2 - p0);
        distance = -Vector3G::Dot(normal, p0);
    }

    // Signed, and scaled by the normal's length: normal (0,2,0) through (0,3,0) stores -6, so
    // (0,5,0) gives 4, not 2.
    constexpr float GetDistanceToPoint(const Vector3G& p) const { return Vector3G::Dot(normal, p) + distance; }
    constexpr Vector3G ReflectPoint(const Vector3G& p) const { return p - normal * (2.0f * GetDistanceToPoint(p)); }
    constexpr void ReflectPoint(const Vector3G& p, Vector3G& o) const { o = ReflectPoint(p); }
    // Vectors are directions, so distance plays no part.
    constexpr Vector3G ReflectVector(const Vector3G& v) const { return v - normal * (2.0f * Vector3G::Dot(normal, v)); }
    constexpr void ReflectVector(const Vector3G& v, Vector3G& o) const { o = ReflectVector(v); }
    constexpr Vector3G ProjectPoint(const Vector3G& p) const { return p - normal * GetDistanceToPoint(p); }
    constexpr void ProjectPoint(const Vector3G& p, Vector3G& o) const { o = ProjectPoint(p); }
    constexpr Vector3G ProjectVector(const Vector3G& v) const { return v - normal * Vector3G::Dot(normal, v); }
    constexpr void ProjectVector(const Vector3G& v, Vector3G& o) const { o = ProjectVector(v); }

    void Normalize();

    std::string ToString() const;
};

}  // namespace game
