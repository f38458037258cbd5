#include "export/lightmap/TriangleRaster.h"
#include "export/lightmap/tests/ReferenceUVMapping.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
std::vector<float> naiveSteps(float start, float end, float step)
{
    std::vector<float> values;
    for (float t = start; t <= end;)
    {
        values.push_back(t);
        const float next = t + step;
        if (next == t)
            break;
        t = next;
    }
    return values;
}

std::vector<int32_t> fastCells(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height, RasterFaults& faults)
{
    std::vector<CellSpan> spans;
    rasterizeTriangle(uv, width, height, spans, faults);
    std::vector<int32_t> cells(size_t(width) * height, -1);
    for (const CellSpan& s : spans)
        for (int32_t c = s.first; c <= s.last; ++c)
            cells[size_t(s.row) * width + size_t(c)] = 1;
    return cells;
}

// Marked cells as (row * width + column), sorted.
std::vector<size_t> fastMarks(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height)
{
    std::vector<CellSpan> spans;
    RasterFaults faults;
    rasterizeTriangle(uv, width, height, spans, faults);
    std::vector<size_t> marks;
    for (const CellSpan& s : spans)
        for (int32_t c = s.first; c <= s.last; ++c)
            marks.push_back(size_t(s.row) * width + size_t(c));
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    return marks;
}

// The reference walk's marks; `cells` is all -1 before and after.
std::vector<size_t> slowMarks(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height,
                              std::vector<int32_t>& cells)
{
    std::vector<std::string> events;
    referenceRasterize(uv, width, height, cells, 1, events);
    const float top = std::min({uv[0].y, uv[1].y, uv[2].y}), bottom = std::max({uv[0].y, uv[1].y, uv[2].y});
    const size_t first = size_t(std::max(0.0f, top * float(height) - 2));
    const size_t last = std::min(size_t(height), size_t(bottom * float(height) + 3));
    std::vector<size_t> marks;
    for (size_t i = first * width; i < last * width; ++i)
        if (cells[i] == 1)
        {
            marks.push_back(i);
            cells[i] = -1;
        }
    return marks;
}
} // namespace

// The run-length form of t, t + dt, ... must give every element of the float sum,
// across exponent ranges, with rounding ties, coarse steps and a step too small to move t.
TEST(StepSequence, EqualsFloatAccumulation)
{
    struct Case
    {
        float start, end, step;
    };
    const float ulpHalf = 5.9604645e-8f; // float spacing in [0.5, 1)
    const Case cases[] = {
        {0.1f, 0.2f, (1.0f / 64) * 0.001f},           // many steps in one range
        {0.24f, 0.26f, (1.0f / 256) * 0.001f},        // crosses 0.25
        {0.999f, 1.0f, (1.0f / 8192) * 0.001f},       // about two spacings per step
        {0.5f, 0.5001f, (1.0f / 16384) * 0.001f},     // about one spacing per step
        {0.75f, 0.7501f, 1.5f * ulpHalf},             // every sum is a rounding tie
        {0.75f + ulpHalf, 0.7501f, 1.5f * ulpHalf},   // ties from an odd start
        {0.9f, 0.91f, (1.0f / 65536) * 0.001f},       // t + dt == t: the walk ends
        {0.0f, 2e-6f, 1e-7f},                         // from zero upwards
        {-0.01f, 0.01f, 3e-5f},                       // through zero
        {0.3f, 0.2f, 1e-4f},                          // empty
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end << " by " << c.step);
        const std::vector<float> expected = naiveSteps(c.start, c.end, c.step);
        const StepSequence steps(c.start, c.end, c.step);
        ASSERT_EQ(steps.count(), expected.size());
        for (size_t n = 0; n < expected.size(); ++n)
            ASSERT_EQ(steps.at(n), expected[n]) << "step " << n;
        for (size_t n = 0; n < expected.size(); n += 1 + expected.size() / 50)
        {
            EXPECT_EQ(steps.firstAtLeast(expected[n]), n);
            const float between = std::nextafter(expected[n], -1.0f);
            if (n == 0 || between > expected[n - 1])
            {
                EXPECT_EQ(steps.firstAtLeast(between), n);
            }
        }
    }
}

// Random triangles, from tiny to many rows tall, flat and nearly flat edges on both
// sides of the 0.001 threshold, long low edges that move many cells per step, in maps
// whose heights make the step one or two float spacings near the bottom.
TEST(TriangleRaster, MarksTheCellsOfTheStepByStepWalk)
{
    std::mt19937 random(42);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    struct MapSize
    {
        uint32_t width, height;
    };
    const MapSize sizes[] = {{16, 16}, {64, 64}, {300, 200}, {64, 8192}, {1024, 4096}};
    std::vector<int32_t> cells;
    for (const MapSize& size : sizes)
    {
        const float w = float(size.width), h = float(size.height);
        cells.assign(size_t(size.width) * size.height, -1);
        for (int i = 0; i < 300; ++i)
        {
            // Rows tall and columns wide, in cells.
            const float rows = i % 5 == 0 ? uniform(0, 0.3f) : uniform(0.2f, 6);
            const float columns = i % 7 == 0 ? uniform(0.5f * w, w) : uniform(0.2f, 8);
            const float x0 = uniform(0, w - columns - 1) / w, y0 = uniform(0, h - rows - 1) / h;
            std::array<Vector2, 3> uv = {Vector2(x0, y0), Vector2(x0 + columns / w * uniform(0, 1), y0 + rows / h),
                                         Vector2(x0 + columns / w * uniform(0, 1), y0 + rows / h * uniform(0, 1))};
            switch (i % 4)
            {
            case 0: uv[2].y = uv[0].y; break;                  // flat top or bottom
            case 1: uv[1].y = uv[0].y + 0.001f; break;         // exactly at the flat limit
            case 2: uv[1].y = uv[0].y + 0.0010001f; break;     // just above it
            default: break;
            }
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " triangle " << i << " ("
                                            << uv[0].x << "," << uv[0].y << ") (" << uv[1].x << "," << uv[1].y
                                            << ") (" << uv[2].x << "," << uv[2].y << ")");
            ASSERT_EQ(fastMarks(uv, size.width, size.height), slowMarks(uv, size.width, size.height, cells));
        }
    }
}

// Undefined coordinates mark nothing and are reported once; corners outside the map
// only mark the cells inside it.
TEST(TriangleRaster, UndefinedOrOutsideCornersStayInsideTheMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RasterFaults faults;
    std::vector<int32_t> cells = fastCells({Vector2(0.1f, 0.1f), Vector2(0.2f, nan), Vector2(0.3f, 0.5f)}, 32, 32, faults);
    EXPECT_TRUE(faults.shortEdge);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 1), 0);

    faults = RasterFaults();
    cells = fastCells({Vector2(-0.5f, -0.5f), Vector2(1.5f, 0.2f), Vector2(0.2f, 1.5f)}, 8, 8, faults);
    std::vector<int32_t> slow(64, -1);
    std::vector<std::string> events;
    referenceRasterize({Vector2(-0.5f, -0.5f), Vector2(1.5f, 0.2f), Vector2(0.2f, 1.5f)}, 8, 8, slow, 1, events);
    EXPECT_EQ(cells, slow);
    EXPECT_FALSE(faults.shortEdge || faults.longEdge);
}
