/*
 * Builds kAlphaSortDirections reorderings of a triangle index list and concatenates them. For each
 * one, a camera is placed on a circle of radius 100 around the origin in the XZ plane, and the
 * triangles are ordered by the horizontal distance from their centres to it, nearest first.
 */
#include "export/mesh/AlphaSortedCopies.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::vector<uint32_t> alphaSortedCopies(std::span<const ExportVertex> vertices, std::span<const uint32_t> indices)
{
    // Any indices past the last full triple are ignored.
    const size_t triangleCount = indices.size() / 3;
    std::vector<Vector3> centres(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        Vector3 sum;
        for (size_t c = 0; c < 3; ++c)
            sum += vertices[indices[3 * t + c]].position;
        centres[t] = sum * (1.0f / 3.0f);
        // Both the centres and the cameras have y = 0, so only the horizontal distance decides the
        // order.
        centres[t].y = 0;
    }

    std::vector<uint32_t> copies;
    copies.reserve(triangleCount * 3 * kAlphaSortDirections);
    std::vector<size_t> order(triangleCount);
    std::vector<float> distance(triangleCount);
    const float degrees = 3.14159265358979f / 180.0f;
    for (uint32_t i = 0; i < kAlphaSortDirections; ++i)
    {
        // The directions sit at the middle of equal sectors: with 8 directions, i = 0 gives 22.5
        // degrees and i = 1 gives 67.5 degrees.
        const float angle = 360.0f / kAlphaSortDirections * (static_cast<float>(i) + 0.5f) * degrees;
        const Vector3 camera(100.0f * std::sin(angle), 0.0f, 100.0f * std::cos(angle));
        for (size_t t = 0; t < triangleCount; ++t)
        {
            // Positions that are not numbers sort last, so the order stays well defined.
            const float d = (camera - centres[t]).length();
            distance[t] = std::isnan(d) ? INFINITY : d;
        }
        std::iota(order.begin(), order.end(), size_t(0));
        // A stable sort keeps triangles at equal distances in input order, so every copy is
        // deterministic; copy i occupies indices 3 * triangleCount * i onwards.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance[a] < distance[b]; });
        for (size_t t : order)
            copies.insert(copies.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
    }
    return copies;
}
