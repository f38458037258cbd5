/*
 * Tests rasterizeTexels, which takes a triangle in coordinates where the image spans 0 to 1 on
 * each axis and reports horizontal runs of texels, each with barycentric weights at its first
 * texel and a per-texel step. coverCounts adds up the runs of several triangles per texel, and
 * jitteredGrid builds meshes that tile the image exactly, so a tiling must count 1 at every texel:
 * texels on a shared edge may be neither skipped nor counted twice. Other tests check the weights
 * against texel centres, a set of inputs that must yield no runs at all, and that reversing the
 * winding covers the same texels.
 */
#include "platform/graphics/TriangleTexels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Triangle = std::array<Vector2, 3>;

// How often each texel of a width x height image is covered by the triangles.
std::vector<int> coverCounts(const std::vector<Triangle>& triangles, uint32_t width, uint32_t height)
{
    // Row-major, with texel (x, y) at y * width + x; converting to size_t before multiplying keeps
    // a large width * height from wrapping in 32 bits.
    std::vector<int> counts(size_t(width) * height, 0);
    for (const Triangle& triangle : triangles)
    {
        rasterizeTexels(triangle, width, height, [&](const TexelRun& run) {
            // Each run must be non-empty, end within the row and name an existing row, or the
            // increments below would write outside counts.
            EXPECT_LT(run.xBegin, run.xEnd);
            EXPECT_LE(run.xEnd, width);
            EXPECT_LT(run.y, height);
            for (uint32_t x = run.xBegin; x < run.xEnd; ++x)
                ++counts[size_t(run.y) * width + x];
        });
    }
    return counts;
}

// A grid of cells x cells quads over the whole image, each split along a diagonal, with
// the inner grid points moved at random.
std::vector<Triangle> jitteredGrid(int cells, std::mt19937& random)
{
    // Each inner coordinate moves by less than 0.3 of a cell, so two neighbouring points, one cell
    // apart, stay at least 0.4 of a cell apart along that axis.
    std::uniform_real_distribution<float> jitter(-0.3f / cells, 0.3f / cells);
    std::vector<Vector2> points;
    for (int j = 0; j <= cells; ++j)
    {
        for (int i = 0; i <= cells; ++i)
        {
            // Border points stay where they are, so the triangles together cover exactly the
            // square from 0 to 1.
            const bool inner = i > 0 && i < cells && j > 0 && j < cells;
            points.emplace_back(float(i) / cells + (inner ? jitter(random) : 0.0f),
                                float(j) / cells + (inner ? jitter(random) : 0.0f));
        }
    }
    std::vector<Triangle> triangles;
    // Points are stored row by row, cells + 1 to a row; for cells = 4, at(2, 1) is points[1 * 5 +
    // 2] = points[7].
    const auto at = [&](int i, int j) { return points[size_t(j) * (cells + 1) + i]; };
    for (int j = 0; j < cells; ++j)
    {
        for (int i = 0; i < cells; ++i)
        {
            // Alternate the diagonal and the winding so both orientations meet.
            if ((i + j) % 2 == 0)
            {
                // Even cells split along the diagonal from (i, j) to (i + 1, j + 1), and their two
                // triangles list their corners in opposite turning directions.
                triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            }
            else
            {
                // Odd cells use the other diagonal, from (i + 1, j) to (i, j + 1).
                triangles.push_back({at(i + 1, j), at(i, j), at(i, j + 1)});
                triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
    return triangles;
}

} // namespace

TEST(TriangleTexels, TrianglesTilingTheImageCoverEveryTexelOnce)
{
    // A fixed seed keeps the jitter, and so any failing texel, the same on every run.
    std::mt19937 random(7);
    // Cell counts that do not divide the image sides, such as 5 cells over 33 x 17 (6.6 texels per
    // cell), put grid lines at varying offsets from texel centres.
    const struct
    {
        int cells;
        uint32_t width;
        uint32_t height;
    } cases[] = {{1, 4, 4}, {1, 7, 3}, {4, 16, 16}, {8, 16, 16}, {5, 33, 17}, {12, 64, 64}};
    for (const auto& c : cases)
    {
        // random is shared across the cases, so each case's jitter depends on the draws made for
        // the cases before it.
        const std::vector<int> counts = coverCounts(jitteredGrid(c.cells, random), c.width, c.height);
        // ASSERT_EQ ends the test at the first texel with a wrong count, so one broken rule
        // reports one texel instead of hundreds.
        for (size_t i = 0; i < counts.size(); ++i)
            ASSERT_EQ(counts[i], 1) << c.cells << " cells, " << c.width << "x" << c.height << ", texel " << i;
    }
}

TEST(TriangleTexels, CoversTheTexelsWhoseCentresLieInsideWithTheirWeights)
{
    std::mt19937 random(11);
    // Corners reach past both ends of 0 to 1, so some triangles are cut by the image edges and
    // some miss it entirely.
    std::uniform_real_distribution<float> coordinate(-0.2f, 1.2f);
    const uint32_t width = 24;
    const uint32_t height = 20;
    for (int t = 0; t < 200; ++t)
    {
        const Triangle triangle = {Vector2(coordinate(random), coordinate(random)),
                                   Vector2(coordinate(random), coordinate(random)),
                                   Vector2(coordinate(random), coordinate(random))};
        std::vector<int> covered(size_t(width) * height, 0);
        rasterizeTexels(triangle, width, height, [&](const TexelRun& run) {
            for (uint32_t x = run.xBegin; x < run.xEnd; ++x)
            {
                covered[size_t(run.y) * width + x] = 1;
                // The weights interpolate the corners to the texel's centre.
                double u = 0;
                double v = 0;
                double sum = 0;
                for (size_t i = 0; i < 3; ++i)
                {
                    // Weights are given for the run's first texel and change linearly along it:
                    // for the texel 3 past xBegin, weight i is weights[i] + 3 * weightStep[i].
                    const double w = run.weights[i] + run.weightStep[i] * (x - run.xBegin);
                    // A covered centre lies inside the triangle, so no weight may be negative
                    // beyond rounding.
                    EXPECT_GE(w, -1e-9);
                    u += w * triangle[i].x;
                    v += w * triangle[i].y;
                    sum += w;
                }
                EXPECT_NEAR(sum, 1.0, 1e-9);
                // The interpolated point must be the texel centre in image coordinates: texel 5 of
                // a row 24 wide has its centre at (5 + 0.5) / 24 ≈ 0.229.
                EXPECT_NEAR(u, (x + 0.5) / width, 1e-4);
                EXPECT_NEAR(v, (run.y + 0.5) / height, 1e-4);
            }
        });
        // Away from the edges, coverage is the plain inside test.
        const auto edge = [](const Vector2& p, const Vector2& q, double x, double y) {
            // Twice the signed area of p, q and the point; its sign tells on which side of the
            // line from p to q the point lies.
            return (double(q.x) - p.x) * (y - p.y) - (double(q.y) - p.y) * (x - p.x);
        };
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const double cx = (x + 0.5) / width;
                const double cy = (y + 0.5) / height;
                const double e0 = edge(triangle[1], triangle[2], cx, cy);
                const double e1 = edge(triangle[2], triangle[0], cx, cy);
                const double e2 = edge(triangle[0], triangle[1], cx, cy);
                // Centres closer than margin to an edge's line pass neither test below and go
                // unchecked, so rounding near an edge cannot fail the test.
                const double margin = 1e-3;
                // Inside means all three signs agree, in either direction, so both windings count.
                const bool inside = (e0 > margin && e1 > margin && e2 > margin) ||
                                    (e0 < -margin && e1 < -margin && e2 < -margin);
                // Outside needs one edge clearly negative and another clearly positive.
                const bool outside = (e0 < -margin || e1 < -margin || e2 < -margin) &&
                                     (e0 > margin || e1 > margin || e2 > margin);
                if (inside || outside)
                {
                    EXPECT_EQ(covered[size_t(y) * width + x], inside ? 1 : 0)
                        << "triangle " << t << " texel " << x << "," << y;
                }
            }
        }
    }
}

TEST(TriangleTexels, TrianglesThatCoverNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Between texel centres: the nearest centre of the 8 x 8 image is (0.0625, 0.0625), whose x +
    // y = 0.125 lies beyond the triangle's long edge at x + y = 0.11. A corner far outside: the
    // triangle would span nearly the whole image, yet the test still expects no runs.
    const struct
    {
        const char* what;
        Triangle triangle;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"zero area", {Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(1, 1)}, 8, 8},
        {"one point", {Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f)}, 8, 8},
        {"not a number", {Vector2(0, 0), Vector2(nan, 0), Vector2(0, 1)}, 8, 8},
        {"infinite", {Vector2(0, 0), Vector2(inf, 0), Vector2(0, 1)}, 8, 8},
        {"a corner far outside", {Vector2(0, 0), Vector2(1e9f, 0), Vector2(0, 1)}, 8, 8},
        {"left of the image", {Vector2(-1, 0), Vector2(-0.1f, 0), Vector2(-1, 1)}, 8, 8},
        {"below the image", {Vector2(0, 1.1f), Vector2(1, 1.1f), Vector2(0, 2)}, 8, 8},
        {"between texel centres", {Vector2(0.01f, 0.01f), Vector2(0.1f, 0.01f), Vector2(0.01f, 0.1f)}, 8, 8},
        {"empty image", {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}, 0, 8},
        {"image too large", {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}, kMaxRasterSide + 1, 1},
    };
    for (const auto& c : cases)
    {
        int runs = 0;
        // Calls are counted rather than texels, so even an empty run fails the case.
        rasterizeTexels(c.triangle, c.width, c.height, [&](const TexelRun&) { ++runs; });
        EXPECT_EQ(runs, 0) << c.what;
    }
}

TEST(TriangleTexels, BothWindingsCoverTheSameTexels)
{
    const Triangle clockwise = {Vector2(0.1f, 0.1f), Vector2(0.9f, 0.3f), Vector2(0.4f, 0.95f)};
    // Swapping the last two corners reverses the winding but keeps the same three points.
    const Triangle counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
    const std::vector<int> first = coverCounts({clockwise}, 16, 16);
    EXPECT_EQ(coverCounts({counterClockwise}, 16, 16), first);
    // The triangle's area is 0.31 of the image, about 79 of its 256 texels, so more than 40 makes
    // sure the equality above is not met by two empty results.
    EXPECT_GT(std::count(first.begin(), first.end(), 1), 40);
}
