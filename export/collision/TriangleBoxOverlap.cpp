#include "export/collision/TriangleBoxOverlap.h"

#include <algorithm>
#include <cmath>

namespace
{

// Projections of the corners onto axis against the box's projected radius.
bool separatedOn(const Vector3& axis, const Vector3& halfSize, const Vector3 (&v)[3])
{
    const float p0 = axis.dot(v[0]);
    const float p1 = axis.dot(v[1]);
    const float p2 = axis.dot(v[2]);
    const float radius =
        halfSize.x * std::fabs(axis.x) + halfSize.y * std::fabs(axis.y) + halfSize.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

// The plane through v0 with the normal against the box centred at the origin: the box
// corners nearest and farthest along the normal must lie on both sides.
bool planeMissesBox(const Vector3& normal, const Vector3& v0, const Vector3& halfSize)
{
    Vector3 nearest;
    Vector3 farthest;
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        const float toward = normal[axis] > 0 ? halfSize[axis] : -halfSize[axis];
        nearest[axis] = -toward - v0[axis];
        farthest[axis] = toward - v0[axis];
    }
    if (normal.dot(nearest) > 0)
        return true;
    return normal.dot(farthest) < 0;
}

} // namespace

bool triangleOverlapsBox(const Vector3& centre, const Vector3& halfSize, const Vector3& a, const Vector3& b,
                         const Vector3& c)
{
    const Vector3 v[3] = {a - centre, b - centre, c - centre};
    const Vector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};

    // Cross products of the box axes with the edges.
    for (const Vector3& e : edges)
    {
        const Vector3 axes[3] = {Vector3(0, -e.z, e.y), Vector3(e.z, 0, -e.x), Vector3(-e.y, e.x, 0)};
        for (const Vector3& axis : axes)
            if (separatedOn(axis, halfSize, v))
                return false;
    }
    // The box axes: the triangle's own box against the box.
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        const float lo = std::min({v[0][axis], v[1][axis], v[2][axis]});
        const float hi = std::max({v[0][axis], v[1][axis], v[2][axis]});
        if (lo > halfSize[axis] || hi < -halfSize[axis])
            return false;
    }
    return !planeMissesBox(edges[0].cross(edges[1]), v[0], halfSize);
}
