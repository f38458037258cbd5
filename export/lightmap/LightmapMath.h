#pragma once

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <cmath>
#include <cstdint>

// Small numeric rules every step of the lightmap mapping shares.

// Unit length; left as is when already within 1.1920929e-7 of unit squared length, and
// the zero vector when too short to have a direction.
inline Vector3 normalizeOrZero(const Vector3& v)
{
    constexpr float epsilon = 1.1920929e-7f;
    const float squared = v.dot(v);
    if (std::fabs(squared - 1.0f) < epsilon)
        return v;
    if (squared < epsilon)
        return Vector3();
    return v * (1.0f / std::sqrt(squared));
}

// Index of the largest absolute component; the lowest index wins ties.
inline int dominantAxis(const Vector3& n)
{
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    const float az = std::fabs(n.z);
    int axis = 0;
    float best = ax;
    if (ay > best)
    {
        axis = 1;
        best = ay;
    }
    if (az > best)
        axis = 2;
    return axis;
}

// The two coordinates that remain when the dominant axis is dropped: axis 0 keeps (y, z),
// axis 1 keeps (x, z), axis 2 keeps (x, y).
inline int planeAxis0(int axis) { return axis == 0 ? 1 : 0; }
inline int planeAxis1(int axis) { return axis == 2 ? 1 : 2; }

inline Vector2 projectToPlane(const Vector3& p, int axis)
{
    return Vector2(p[planeAxis0(axis)], p[planeAxis1(axis)]);
}

// Integer part plus one when the fraction is at least one half. Values beyond any
// lightmap (and NaN) are pinned far outside it so callers can clip.
inline int32_t nearestCell(float v)
{
    constexpr float limit = 1.0e9f;
    if (!(v > -limit))
        return -1000000000;
    if (!(v < limit))
        return 1000000000;
    int32_t i = static_cast<int32_t>(v);
    if (v - static_cast<float>(i) >= 0.5f)
        ++i;
    return i;
}

// Rectangle side in texels for a world length at a density: rounded, at least 2.
// Sides too long for any lightmap are pinned at 2^30 so the placement simply fails.
inline uint32_t texelSide(float extent, float lumelsPerMeter)
{
    const float v = extent * lumelsPerMeter + 0.5f;
    uint32_t side = 0;
    if (!(v < 1073741824.0f))
        side = 1073741824u;
    else if (v >= 1.0f)
        side = static_cast<uint32_t>(v);
    return side < 2 ? 2 : side;
}
