/*
 * Tests reorderTriangles, which reorders a triangle index list in place for a vertex cache.
 * shuffledGrid builds a cache-hostile list for a known mesh, acmr scores any list by simulating a
 * FIFO cache, and triangleSet shows that the reordering kept every triangle. Lists the function
 * refuses must come back untouched with a given message, and an empty list must succeed.
 */
#include "platform/graphics/VertexCacheOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <vector>

namespace
{

// A grid of n x n quads, two triangles each, with the triangles shuffled and each one's
// indices rotated by a random amount: a bad order for any cache.
template <typename Index>
std::vector<Index> shuffledGrid(uint32_t n, size_t& vertexCount)
{
    std::vector<std::array<Index, 3>> triangles;
    // Vertex (x, y) gets index y * (n + 1) + x; n = 300 gives 90601 vertices, more than uint16_t
    // holds, so the 16-bit test uses n = 100 (10201 vertices).
    const auto at = [n](uint32_t x, uint32_t y) { return Index(y * (n + 1) + x); };
    for (uint32_t y = 0; y < n; ++y)
    {
        for (uint32_t x = 0; x < n; ++x)
        {
            triangles.push_back({at(x, y), at(x + 1, y), at(x, y + 1)});
            triangles.push_back({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    }
    // A fixed seed gives the same shuffle and rotations on every run.
    std::mt19937 random(7);
    std::shuffle(triangles.begin(), triangles.end(), random);
    std::vector<Index> indices;
    for (auto& triangle : triangles)
    {
        // Rotating a triangle keeps its winding but changes which corner comes first.
        std::rotate(triangle.begin(), triangle.begin() + random() % 3, triangle.end());
        indices.insert(indices.end(), triangle.begin(), triangle.end());
    }
    vertexCount = size_t(n + 1) * (n + 1);
    return indices;
}

// Average cache miss ratio (transformed vertices per triangle) of a FIFO cache.
template <typename Index>
double acmr(const std::vector<Index>& indices, size_t cacheSize)
{
    std::deque<Index> cache;
    size_t misses = 0;
    for (const Index index : indices)
    {
        // A hit leaves the FIFO order unchanged; only a miss inserts, evicting the oldest entry
        // once the cache holds more than cacheSize.
        if (std::find(cache.begin(), cache.end(), index) != cache.end())
            continue;
        ++misses;
        cache.push_back(index);
        if (cache.size() > cacheSize)
            cache.pop_front();
    }
    // Misses per triangle: missing every index gives 3, and a perfect order of a large grid
    // approaches 0.5, since each vertex is loaded once and there are about twice as many triangles
    // as vertices.
    return double(misses) / double(indices.size() / 3);
}

// Triangles as rotation-sensitive keys, sorted: equal exactly when one list is a
// reordering of the other's triangles with every rotation kept.
template <typename Index>
std::vector<std::array<Index, 3>> triangleSet(const std::vector<Index>& indices)
{
    std::vector<std::array<Index, 3>> set;
    for (size_t i = 0; i < indices.size(); i += 3)
        set.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(set.begin(), set.end());
    return set;
}

template <typename Index>
void expectClearlyBetterOrder(uint32_t gridSize)
{
    size_t vertexCount = 0;
    const std::vector<Index> before = shuffledGrid<Index>(gridSize, vertexCount);
    std::vector<Index> after = before;
    std::string error;
    // reorderTriangles edits after in place; before keeps the original order for the comparisons.
    ASSERT_TRUE(reorderTriangles(std::span<Index>(after), vertexCount, &error)) << error;

    EXPECT_EQ(triangleSet(after), triangleSet(before));
    for (const size_t cacheSize : {16, 32})
    {
        const double old = acmr(before, cacheSize);
        const double now = acmr(after, cacheSize);
        // For both cache sizes the new order must at least halve the miss ratio and load fewer
        // than one vertex per triangle.
        EXPECT_LT(now, 0.5 * old) << "FIFO " << cacheSize << ": " << old << " -> " << now;
        EXPECT_LT(now, 1.0) << "FIFO " << cacheSize;
    }
}

} // namespace

TEST(VertexCacheOrder, LargeGridGetsFewerCacheMissesWithTheSameTriangles)
{
    expectClearlyBetterOrder<uint32_t>(300);
}

TEST(VertexCacheOrder, SixteenBitIndicesAreReorderedToo)
{
    expectClearlyBetterOrder<uint16_t>(100);
}

TEST(VertexCacheOrder, RefusesBrokenIndexListsAndKeepsTheirOrder)
{
    struct Case
    {
        std::vector<uint32_t> indices;
        size_t vertexCount;
        const char* error;
    };
    const Case cases[] = {
        {{0, 1, 2, 0}, 3, "index count 4 is not a multiple of 3"},
        {{0, 1, 2, 2, 1, 3}, 3, "index 3 is not below the vertex count 3"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> indices = c.indices;
        std::string error;
        EXPECT_FALSE(reorderTriangles(std::span<uint32_t>(indices), c.vertexCount, &error));
        EXPECT_EQ(error, c.error);
        // A refused list must be left exactly as it was given.
        EXPECT_EQ(indices, c.indices);
    }
}

TEST(VertexCacheOrder, EmptyListSucceeds)
{
    std::vector<uint16_t> none;
    // Zero triangles over zero vertices are valid, and the error argument can be left out.
    EXPECT_TRUE(reorderTriangles(std::span<uint16_t>(none), 0));
}
