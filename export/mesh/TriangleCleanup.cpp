#include "export/mesh/TriangleCleanup.h"

#include "export/mesh/XZQuadTree.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTolerance = 0.0001f;
constexpr float kToleranceSquared = kTolerance * kTolerance;
constexpr float kCentreWindow = 0.5f;

bool close(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.dot(d) < kToleranceSquared;
}

bool isDegenerate(const ExportVertex* t)
{
    return close(t[0].position, t[1].position) || close(t[1].position, t[2].position) ||
           close(t[0].position, t[2].position);
}

int sharedCornerPairs(const ExportVertex* a, const ExportVertex* b)
{
    int pairs = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            pairs += close(a[i].position, b[j].position) ? 1 : 0;
    return pairs;
}

bool samePart(const ExportVertex* a, const ExportVertex* b)
{
    return a[0].blendIndices[0] == b[0].blendIndices[0] && a[0].boundNode == b[0].boundNode;
}

Vector3 centre(const ExportVertex* t)
{
    return (t[0].position + t[1].position + t[2].position) * (1.0f / 3.0f);
}
} // namespace

size_t removeDegenerateAndDuplicateTriangles(std::vector<ExportVertex>& corners, CornerSpace space)
{
    const size_t triangleCount = corners.size() / 3;
    float minX = 9999999.0f, minZ = 9999999.0f, maxX = -9999999.0f, maxZ = -9999999.0f;
    for (const ExportVertex& v : corners)
    {
        // Corners that are not finite are never filed, so they do not stretch the tree.
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.z))
            continue;
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minZ = std::min(minZ, v.position.z);
        maxZ = std::max(maxZ, v.position.z);
    }
    // Kept triangles are filed by their corners: a triangle sharing more than two corner
    // pairs with another has at least one corner next to one of the other's, so looking
    // around this triangle's three corners finds every candidate without visiting the
    // other triangles near its centre.
    XZQuadTree keptCorners(minX, minZ, maxX, maxZ);
    std::vector<ExportVertex> kept;
    kept.reserve(triangleCount * 3);
    std::vector<size_t> lastVisit;  // per kept triangle: the triangle that last tested it
    const Vector3 reach(kTolerance, kTolerance, kTolerance);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const ExportVertex* triangle = &corners[3 * t];
        if (isDegenerate(triangle))
            continue;
        const Vector3 middle = centre(triangle);
        bool duplicate = false;
        for (int c = 0; c < 3 && !duplicate; ++c)
        {
            const Vector3& p = triangle[c].position;
            keptCorners.query(p - reach, p + reach, [&](uint32_t id) {
                if (duplicate || lastVisit[id] == t)
                    return;
                lastVisit[id] = t;
                const ExportVertex* other = &kept[3 * size_t(id)];
                if (space == CornerSpace::PerPart && !samePart(triangle, other))
                    return;
                const Vector3 otherMiddle = centre(other);
                duplicate = std::abs(otherMiddle.x - middle.x) <= kCentreWindow &&
                            std::abs(otherMiddle.z - middle.z) <= kCentreWindow &&
                            sharedCornerPairs(triangle, other) > 2;
            });
        }
        if (duplicate)
            continue;
        const uint32_t id = static_cast<uint32_t>(lastVisit.size());
        lastVisit.push_back(t);
        kept.insert(kept.end(), triangle, triangle + 3);
        for (int c = 0; c < 3; ++c)
            keptCorners.insert(triangle[c].position, id);
    }
    const size_t dropped = triangleCount - kept.size() / 3;
    corners = std::move(kept);
    return dropped;
}
