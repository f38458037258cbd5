/*
 * Reorders an indexed triangle list with meshoptimizer's vertex cache optimiser. It works on a
 * 32-bit copy of the indices, so one template serves both the 16-bit and the 32-bit spans. The
 * index count and range are checked first. Afterwards the sorted triangle lists from before and
 * after are compared, and the result is copied back only when they match, so every failure leaves
 * the caller's indices in their old order.
 */
#include "platform/graphics/VertexCacheOrder.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using TriangleKey = std::array<uint32_t, 3>;

// Each key keeps its triangle's three indices in their stored order, so sorting makes the
// comparison ignore triangle order but still tells a rotated or flipped triangle apart from the
// original.
std::vector<TriangleKey> sortedTriangles(const std::vector<uint32_t>& indices)
{
    std::vector<TriangleKey> triangles(indices.size() / 3);
    for (size_t t = 0; t < triangles.size(); ++t)
        triangles[t] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

template <typename Index>
bool reorderTrianglesImpl(std::span<Index> indices, size_t vertexCount, std::string* error)
{
    const auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (indices.size() % 3 != 0)
        return fail("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    if (indices.empty())
        return true;

    std::vector<uint32_t> source(indices.begin(), indices.end());
    uint32_t largest = 0;
    for (const uint32_t index : source)
        largest = std::max(largest, index);
    // This is checked before the optimiser runs because the vertex count passed to it, largest +
    // 1, comes from this same index.
    if (largest >= vertexCount)
        return fail("index " + std::to_string(largest) + " is not below the vertex count " +
                    std::to_string(vertexCount));

    // The optimiser only needs as many vertices as the indices reach.
    std::vector<uint32_t> reordered(source.size());
    meshopt_optimizeVertexCache(reordered.data(), source.data(), source.size(), size_t(largest) + 1);

    // Callers rely on an unchanged triangle set with unchanged rotations; check it rather
    // than trust the library, and keep the old order if it ever differs.
    if (sortedTriangles(source) != sortedTriangles(reordered))
        return fail("vertex cache optimiser changed the triangles instead of only their order");

    // Reached only after every check has passed, so no failure path writes to the caller's span.
    std::copy(reordered.begin(), reordered.end(), indices.begin());
    return true;
}

} // namespace

bool reorderTriangles(std::span<uint32_t> indices, size_t vertexCount, std::string* error)
{
    return reorderTrianglesImpl(indices, vertexCount, error);
}

bool reorderTriangles(std::span<uint16_t> indices, size_t vertexCount, std::string* error)
{
    return reorderTrianglesImpl(indices, vertexCount, error);
}
