#include "export/lightmap/PlacementMap.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The window search done the plain way: every top-left cell in row-major order, the
// whole window checked, the last row and column where it would just fit left out.
class NaiveMap
{
public:
    NaiveMap(uint32_t width, uint32_t height) : m_width(width), m_height(height), m_cells(size_t(width) * height, -1) {}

    void fill(const CellSpan& span, int32_t value)
    {
        for (int32_t c = span.first; c <= span.last; ++c)
            m_cells[size_t(span.row) * m_width + size_t(c)] = value;
    }

    bool find(uint32_t ww, uint32_t wh, int32_t& row, int32_t& column) const
    {
        if (ww >= m_width || wh >= m_height)
            return false;
        // Taken cells above and left of each corner, so each window is counted at once.
        std::vector<uint32_t> sums(size_t(m_width + 1) * (m_height + 1), 0);
        auto at = [&](uint32_t y, uint32_t x) -> uint32_t& { return sums[size_t(y) * (m_width + 1) + x]; };
        for (uint32_t y = 0; y < m_height; ++y)
            for (uint32_t x = 0; x < m_width; ++x)
                at(y + 1, x + 1) = at(y, x + 1) + at(y + 1, x) - at(y, x) +
                                   (m_cells[size_t(y) * m_width + x] != -1 ? 1 : 0);
        for (uint32_t r = 0; r < m_height - wh; ++r)
            for (uint32_t c = 0; c < m_width - ww; ++c)
                if (at(r + wh, c + ww) + at(r, c) - at(r, c + ww) - at(r + wh, c) == 0)
                {
                    row = int32_t(r);
                    column = int32_t(c);
                    return true;
                }
        return false;
    }

    const std::vector<int32_t>& cells() const { return m_cells; }

private:
    uint32_t m_width, m_height;
    std::vector<int32_t> m_cells;
};
} // namespace

// Random packings from roomy to full, in maps narrower and wider than a 64-cell word:
// windows of mixed and repeated sizes, each found window partly filled the way triangles
// fill a cluster's rectangle, stray spans elsewhere, and the map cleared between rounds.
TEST(PlacementMap, FindsTheFirstFreeWindowInRowMajorOrder)
{
    std::mt19937 random(5);
    auto uniform = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(random); };
    for (auto [width, height] : {std::pair{7u, 9u}, {24u, 20u}, {64u, 40u}, {65u, 66u}, {130u, 70u}, {200u, 48u}})
    {
        PlacementMap map(width, height);
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE("map " + std::to_string(width) + "x" + std::to_string(height) + " round " +
                         std::to_string(round));
            map.clear();
            NaiveMap naive(width, height);
            const uint32_t largest = uniform(8, std::max(width, height) + 2);
            int failures = 0;
            for (int32_t value = 0; failures < 12; ++value)
            {
                // Sizes shrink over a round as the packer's sorted clusters do, with repeats.
                const uint32_t limit = std::max(6u, largest - largest * uint32_t(value) / 200);
                const uint32_t ww = uniform(6, limit), wh = uniform(6, limit);
                int32_t row = -1, column = -1, naiveRow = -1, naiveColumn = -1;
                const bool found = map.findFreeWindow(ww, wh, row, column);
                ASSERT_EQ(found, naive.find(ww, wh, naiveRow, naiveColumn)) << ww << "x" << wh;
                if (!found)
                {
                    ++failures;
                    continue;
                }
                ASSERT_EQ(row, naiveRow) << ww << "x" << wh;
                ASSERT_EQ(column, naiveColumn) << ww << "x" << wh;
                std::vector<CellSpan> spans;
                const bool solid = uniform(0, 1) == 0;
                for (uint32_t y = uint32_t(row) + 2; y + 2 < uint32_t(row) + wh; ++y)
                {
                    const int32_t left = column + 2, right = column + int32_t(ww) - 3;
                    if (solid)
                        spans.push_back({int32_t(y), left, right});
                    else if (uniform(0, 2) > 0)
                    {
                        const auto a = int32_t(uniform(uint32_t(left), uint32_t(right)));
                        spans.push_back({int32_t(y), a, int32_t(uniform(uint32_t(a), uint32_t(right)))});
                    }
                }
                if (uniform(0, 9) == 0)
                {
                    const auto a = int32_t(uniform(0, width - 1));
                    spans.push_back({int32_t(uniform(0, height - 1)), a, int32_t(uniform(uint32_t(a), width - 1))});
                }
                for (const CellSpan& span : spans)
                {
                    map.fill(span, value);
                    naive.fill(span, value);
                }
            }
            ASSERT_EQ(std::vector<int32_t>(map.cells().begin(), map.cells().end()), naive.cells());
            ASSERT_EQ(map.freeCount(), uint64_t(std::count(naive.cells().begin(), naive.cells().end(), -1)));
        }
    }
}
